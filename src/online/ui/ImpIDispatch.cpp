/*
 * Exposes a print-order wizard to page script as an object named "external". Each call asserts it
 * is on the UI thread and converts Qt strings and JSON values into the wizard's standard strings
 * and ScriptValue. Calls that change the caption, header text, buttons or final step then run the
 * change callback; Cancel and PassportAuthenticate do not.
 */
#include "online/ui/ImpIDispatch.h"

#include "online/PrintOrderWizard.h"
#include "platform/ThreadChecks.h"

namespace {

// Only booleans and numbers keep their value; strings, null, arrays and objects all become Other.
online::ScriptValue ScriptValueOf(const QJsonValue& value) {
    if (value.isBool()) {
        return online::ScriptValue::Boolean(value.toBool());
    }
    if (value.isDouble()) {
        return online::ScriptValue::Number(value.toDouble());
    }
    return online::ScriptValue::Other();
}

} // namespace

CImpIDispatch::CImpIDispatch(online::CPrintOrderWizard& wizard, QObject* parent)
    : QObject(parent), m_wizard(wizard) {
    setObjectName(QStringLiteral("external"));
}

// The callback is optional; when it is empty, this does nothing.
void CImpIDispatch::Changed() {
    if (m_changed) {
        m_changed();
    }
}

QVariant CImpIDispatch::Property(const QJsonValue& name, const QJsonValue& value) {
    ORVANTA_ASSERT_UI_THREAD();
    const std::string key = name.toString().toStdString();
    // One method both sets and reads. A string value is stored and the wizard's answer is
    // returned. Null or undefined reads the property, and any other type is refused with false.
    if (value.isString()) {
        return QVariant(m_wizard.PutProperty(key, value.toString().toStdString()));
    }
    if (!value.isNull() && !value.isUndefined()) {
        return QVariant(false);
    }
    const std::optional<std::string> text = m_wizard.Property(key);
    // An unknown property gives an empty QVariant, not an empty string.
    if (!text) {
        return QVariant();
    }
    return QVariant(QString::fromStdString(*text));
}

void CImpIDispatch::Caption(const QString& text) {
    ORVANTA_ASSERT_UI_THREAD();
    m_wizard.Caption(text.toStdString());
    Changed();
}

void CImpIDispatch::SetHeaderText(const QString& title, const QString& subtitle) {
    ORVANTA_ASSERT_UI_THREAD();
    m_wizard.SetHeaderText(title.toStdString(), subtitle.toStdString());
    Changed();
}

bool CImpIDispatch::SetWizardButtons(const QJsonValue& back, const QJsonValue& next,
                                     const QJsonValue& finish) {
    ORVANTA_ASSERT_UI_THREAD();
    const bool taken =
        m_wizard.SetWizardButtons(ScriptValueOf(back), ScriptValueOf(next), ScriptValueOf(finish));
    Changed();
    return taken;
}

void CImpIDispatch::FinalBack() {
    ORVANTA_ASSERT_UI_THREAD();
    m_wizard.FinalBack();
    Changed();
}

void CImpIDispatch::FinalNext() {
    ORVANTA_ASSERT_UI_THREAD();
    m_wizard.FinalNext();
    Changed();
}

void CImpIDispatch::Cancel() {
    ORVANTA_ASSERT_UI_THREAD();
    m_wizard.CancelCall();
}

bool CImpIDispatch::PassportAuthenticate() {
    ORVANTA_ASSERT_UI_THREAD();
    return m_wizard.PassportAuthenticate();
}
