#pragma once

#include "core/controller.h"
#include "guides/soc_model.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>

namespace orvet {

class SocInfoApi;

// One fetched referential as QML sees it. Immutable; the controller makes a
// new one for every successful fetch, so bindings that read the controller's
// `socInfo` are re-evaluated even when the content is the same.
class SocModelObject : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by SocInfoController")

public:
    explicit SocModelObject(SocModel model, QObject *parent = nullptr);

    [[nodiscard]] const SocModel &model() const { return _model; }

    // The guide keys in document order.
    Q_INVOKABLE QStringList keys() const;
    Q_INVOKABLE bool hasCategory(const QString &key) const;
    // Empty for an unknown key. The label may hold HTML character references.
    Q_INVOKABLE QString label(const QString &key) const;
    Q_INVOKABLE QString logo(const QString &key) const;
    // The guide's colour; neutral grey for an unknown key or a colour that
    // is not hexadecimal, so that a view always has something to paint.
    Q_INVOKABLE QColor colorOf(const QString &key) const;

    static QColor neutralColor();

private:
    SocModel _model;
};

// Holds the category referential last fetched, for the whole run.
class SocInfoController : public Controller
{
    Q_OBJECT
    // Null while no referential is loaded. A binding that calls the
    // invokables below must also read this property to follow new fetches.
    Q_PROPERTY(orvet::SocModelObject *socInfo READ socInfoObject NOTIFY socInfoChanged)
    // True while a fetch is on its way: a view tells "no guides" only once
    // the answer is in.
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY isFetchingChanged)

public:
    // `api`, which must not be null, is the service that the application's
    // root made; it must outlive the controller.
    explicit SocInfoController(SocInfoApi *api, QObject *parent = nullptr);

    void onInit() override;

    // Stores what the service gives: a new model on success, nothing on
    // failure (even when a model was there before).
    QCoro::Task<> fetchSocInfo();
    // Holds `model` from now on, or nothing; what fetchSocInfo stores.
    void setSocInfo(std::optional<SocModel> model);

    // Null when nothing is loaded.
    [[nodiscard]] const SocModel *socInfo() const;
    [[nodiscard]] SocModelObject *socInfoObject() const { return _socInfo; }
    [[nodiscard]] bool isFetching() const { return _fetching > 0; }

    Q_INVOKABLE void startFetchSocInfo();
    // True when there is no referential or an empty one: worth asking again.
    Q_INVOKABLE bool needsRefetch() const;
    // The same lookups as on `socInfo`, answering as for an empty referential
    // while none is loaded.
    Q_INVOKABLE QStringList keys() const;
    Q_INVOKABLE bool hasCategory(const QString &key) const;
    Q_INVOKABLE QString label(const QString &key) const;
    Q_INVOKABLE QString logo(const QString &key) const;
    Q_INVOKABLE QColor colorOf(const QString &key) const;

Q_SIGNALS:
    void socInfoChanged();
    void isFetchingChanged();

private:
    SocInfoApi *_api;
    SocModelObject *_socInfo = nullptr; // a child of this controller
    int _fetching = 0;
};

} // namespace orvet
