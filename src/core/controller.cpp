/*
 * Counts view refreshes, raising the number before the signal so that listeners read the new one.
 */
#include "core/controller.h"

namespace orvet {

Controller::Controller(QObject *parent) : QObject(parent) {}

Controller::~Controller() = default;

void Controller::onInit() {}

void Controller::refreshViews()
{
    ++_revision;
    Q_EMIT viewsRefreshed();
}

} // namespace orvet
