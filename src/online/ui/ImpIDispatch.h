#pragma once

// CImpIDispatch: the object a print company's pages reach as
// window.external. It offers the calls the pages may make of the wizard,
// and nothing else; each hands its arguments to the wizard's model, which
// decides whether the call counts. The pages reach it through Qt WebChannel
// (the script in PrintPageScript.h makes window.external of it), so every
// public slot here is open to outside pages. User-interface thread.
//
// "Property" with a name and no value (null) reads a property (the
// manifest's text for "transfermanifest"); with a text as the value it is
// the page handing back its changed manifest (the answer tells whether the
// wizard took it). One method, so that the channel needs no overloads.

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace online {
class CPrintOrderWizard;
}

class CImpIDispatch : public QObject {
    Q_OBJECT

public:
    explicit CImpIDispatch(online::CPrintOrderWizard& wizard, QObject* parent = nullptr);

    // Called by Property with a value; the wizard's window repaints after
    // each call that may have changed what it shows.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

public slots:
    // The answer is a QVariant: the channel hands a QJsonValue answer to
    // the page as an empty array.
    QVariant Property(const QJsonValue& name, const QJsonValue& value);
    void Caption(const QString& text);
    void SetHeaderText(const QString& title, const QString& subtitle);
    bool SetWizardButtons(const QJsonValue& back, const QJsonValue& next, const QJsonValue& finish);
    void FinalBack();
    void FinalNext();
    void Cancel();
    bool PassportAuthenticate();

private:
    void Changed();

    online::CPrintOrderWizard& m_wizard;
    std::function<void()> m_changed;
};
