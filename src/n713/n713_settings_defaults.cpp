/*
 * Picks the SMS password offered for writing: an environment value that matches four hex pairs
 * with colons, or else the built-in default.
 */
#include "n713/n713_settings_defaults.h"

#include <QRegularExpression>

QString default_sms_password()
{
    static const QRegularExpression four_bytes(QStringLiteral("^([0-9A-F]{2}:){4}$"));
    const QString set = QString::fromLocal8Bit(qgetenv("NMODTOOL_SMS_PASSWORD")).trimmed().toUpper();
    if (four_bytes.match(set).hasMatch())
        return set;
    return QStringLiteral("5A:1C:B4:08:");  // the delivered default
}
