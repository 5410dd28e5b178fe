#pragma once
// The program's "ANSI" text is GBK (code page 936); single-byte text is Latin-1.
#include <QByteArray>
#include <QList>
#include <QString>

// The text's bytes in GBK; ok is false when a character has no GBK form (it is then sent as "?").
QByteArray to_ansi(const QString& text, bool* ok = nullptr);
QString from_ansi(const QByteArray& bytes);
// Latin-1 bytes, ok false when a character lies above U+00FF.
QByteArray to_single_byte(const QString& text, bool* ok = nullptr);
