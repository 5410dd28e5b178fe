// The program composed as src/app/main.cpp composes it: the start page keeps the N935 entry hidden, and the
// entry's opener still reaches the N935 connection dialog through its hook.
#include "support/bench.h"

#include "app/all_modules.h"
#include "shell/start_page.h"

#include <QDialog>
#include <QTest>

class CompositionTest : public QObject {
    Q_OBJECT
private slots:
    void n935_entry_hidden_and_its_opener_registered();
};

void CompositionTest::n935_entry_hidden_and_its_opener_registered()
{
    Bench b;
    Link& link = *b.link;
    register_all_modules(link);
    MainWindow& w = b.make_main();
    b.advance(100);
    Form3* page = w.start_page();
    QVERIFY(page && page->isVisible());
    for (const char* hidden : {"Label5", "Line4"})
        QVERIFY2(!find_widget(page, QLatin1String(hidden))->isVisible(), hidden);

    QStringList opened;
    link.modal_hook = [&opened](QDialog* d) {
        opened << d->objectName();
        d->done(0);
    };
    QVERIFY(link.hooks.call(QStringLiteral("Form20.show")));
    QCOMPARE(opened, QStringList{QStringLiteral("Form20")});
}

QTEST_MAIN(CompositionTest)
#include "tst_composition.moc"
