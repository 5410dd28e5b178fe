// Composition root: the real clock and message boxes, the main window, and every tester's windows and parsers.
#include "gprs/register_module.h"
#include "n713/register_module.h"
#include "n846/register_module.h"
#include "n846k/register_module.h"
#include "n935/register_module.h"
#include "shell/link/clock.h"
#include "shell/link/link.h"
#include "shell/link/prompter.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyle>
#include <QTranslator>

// Creates the application, installs Qt's own Chinese strings if they are found, wires the real
// clock and message boxes into one Link, registers each tester's module with it, and shows the
// main window centred on the primary screen until the event loop ends.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nmodtool"));
    QApplication::setOrganizationName(QStringLiteral("nmodtool"));

    QTranslator qt_zh;
    // Qt's "qtbase_zh_CN" catalogue is looked up in Qt's translations folder; if it is missing,
    // the standard dialogs stay untranslated and nothing else changes.
    if (qt_zh.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_zh);

    RealClock clock;
    BoxPrompter prompter;
    // The clock and prompter are held by reference, so they are declared before the Link and
    // outlive it.
    Link link(clock, prompter);
    n846::register_module(link);
    n846k::register_module(link);
    n713::register_module(link);
    n935::register_module(link);
    gprs::register_module(link);

    MainWindow w(link);
    // The window's current size is centred in the primary screen's available area, which leaves
    // out taskbars and docks.
    w.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, w.size(),
                                      QApplication::primaryScreen()->availableGeometry()));
    w.show();
    return QApplication::exec();
}
