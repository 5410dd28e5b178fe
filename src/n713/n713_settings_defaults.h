#pragma once
// The one stored setting of the N713 settings window: the SMS password it offers for writing.
#include <QString>

// The default SMS password as hex text of four bytes ("hh:hh:hh:hh:"): NMODTOOL_SMS_PASSWORD when it holds
// such a text (lower-case digits accepted), otherwise the delivered default.
QString default_sms_password();
