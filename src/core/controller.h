#pragma once

#include <QObject>
#include <qqmlintegration.h>
#include <utility>

namespace orvet {

// Stores `value` in `member` and emits `changed` of `owner` only when it
// differs: the one shape of every property setter.
template<typename Owner, typename Member, typename Value>
void assignAndNotify(Owner *owner, Member &member, Value &&value, void (Owner::*changed)())
{
    if (member == value)
        return;
    member = std::forward<Value>(value);
    Q_EMIT(owner->*changed)();
}

// Base of the controllers: long-lived state holders registered once in the
// ControllerRegistry. Views bound to a controller as a whole are rebuilt when
// it calls refreshViews(); finer-grained views bind to its properties.
class Controller : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // Bumped by refreshViews(); a view that reads it is rebuilt with it.
    Q_PROPERTY(int revision READ revision NOTIFY viewsRefreshed)

public:
    explicit Controller(QObject *parent = nullptr);
    ~Controller() override;

    // Runs once, when the registry takes this controller in.
    virtual void onInit();

    Q_INVOKABLE void refreshViews();

    [[nodiscard]] int revision() const { return _revision; }

Q_SIGNALS:
    void viewsRefreshed();

private:
    int _revision = 0;
};

} // namespace orvet
