// SPDX-License-Identifier: GPL-3.0-or-later
// The edit and the up-down every panel is built on, driven as the panels
// drive them: keys typed into a focused field, program writes, arrow clicks.

#include "controls/edit.h"
#include "controls/updown.h"
#include "controls/window_placement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace quarbel;

namespace {

// A window holding an edit and an up-down bound to it, shown and active so
// that typed keys reach the edit.
struct Bench {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ChangeEdit *edit = new ChangeEdit(window.get());
    UpDown *updown = new UpDown(window.get());

    Bench()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(edit);
        layout->addWidget(updown);
        updown->bind(edit);
    }

    bool show_focused()
    {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        edit->setFocus();
        return QTest::qWaitFor([this] { return edit->hasFocus(); });
    }
};

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void inside_area_data();
    void inside_area();
    void window_shown_off_the_screen_comes_inside_data();
    void window_shown_off_the_screen_comes_inside();
    void window_placed_beside_its_owner_data();
    void window_placed_beside_its_owner();
    void typing_raises_one_change_a_key();
    void paste_drops_control_characters_data();
    void paste_drops_control_characters();
    void one_character_typed_tells_keys_from_pastes_data();
    void one_character_typed_tells_keys_from_pastes();
    void program_write_data();
    void program_write();
    void no_event_scope_silences_writes_and_typing();
    void no_event_scopes_nest();
    void arrows_step_and_write_data();
    void arrows_step_and_write();
    void arrow_keys_in_the_edit_step_data();
    void arrow_keys_in_the_edit_step();
    void set_position_writes_only_a_new_value();
    void mouse_click_in_the_edit_is_reported();
};

void TestControls::typing_raises_one_change_a_key()
{
    Bench b;
    QVERIFY(b.show_focused());
    QSignalSpy changed(b.edit, &ChangeEdit::changed);
    QVector<QString> seen;
    connect(b.edit, &ChangeEdit::changed, b.edit, [&] { seen.append(b.edit->text()); });

    QTest::keyClicks(b.edit, QStringLiteral("JN1"));
    QCOMPARE(seen, (QVector<QString>{QStringLiteral("J"), QStringLiteral("JN"), QStringLiteral("JN1")}));
    QTest::keyClick(b.edit, Qt::Key_Backspace);
    QCOMPARE(seen.last(), QStringLiteral("JN"));
    QCOMPARE(changed.size(), 4);
}

void TestControls::paste_drops_control_characters_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("directory row with TABs") << "VK6\tPerth" << "AVK6PerthZ" << 9;
    QTest::newRow("lines of a file") << "a\nb\r\nc" << "AabcZ" << 4;
    QTest::newRow("terminal escape") << "\x1b[31m1" << "A[31m1Z" << 6;
    QTest::newRow("plain text unchanged") << "FN42" << "AFN42Z" << 5;
}

void TestControls::paste_drops_control_characters()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, caret);
    Bench b;
    QVERIFY(b.show_focused());
    QTest::keyClicks(b.edit, QStringLiteral("AZ"));
    QTest::keyClick(b.edit, Qt::Key_Left);
    QVector<QString> seen;
    connect(b.edit, &ChangeEdit::changed, b.edit, [&] { seen.append(b.edit->text()); });
    QGuiApplication::clipboard()->setText(clipboard);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);

    QTest::keyClick(b.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(seen, QVector<QString>{text});
    QCOMPARE(b.edit->text(), text);
    QCOMPARE(b.edit->caret(), caret);
}

void TestControls::one_character_typed_tells_keys_from_pastes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("typed");
    QTest::newRow("a key") << "key" << true;
    QTest::newRow("a key over a selected character") << "key over selection" << false;
    QTest::newRow("one character pasted by Ctrl+V") << "ctrl+v" << false;
    QTest::newRow("one character pasted by Shift+Insert") << "shift+insert" << false;
    QTest::newRow("one character pasted from the menu") << "paste" << false;
    QTest::newRow("a deletion") << "backspace" << false;
}

// A key typed adds one character; so may a paste, and the handlers that take
// back a refused key whole must know which it was.
void TestControls::one_character_typed_tells_keys_from_pastes()
{
    QFETCH(QString, how);
    QFETCH(bool, typed);
    Bench b;
    QVERIFY(b.show_focused());
    QTest::keyClicks(b.edit, QStringLiteral("AZ"));
    QTest::keyClick(b.edit, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("7"));
    QVector<bool> seen;
    connect(b.edit, &ChangeEdit::changed, b.edit, [&] { seen.append(b.edit->one_character_typed()); });

    if (how == u"key") {
        QTest::keyClick(b.edit, Qt::Key_7);
    } else if (how == u"key over selection") {
        QTest::keyClick(b.edit, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(b.edit, Qt::Key_7);
    } else if (how == u"ctrl+v") {
        QTest::keyClick(b.edit, Qt::Key_V, Qt::ControlModifier);
    } else if (how == u"shift+insert") {
        QTest::keyClick(b.edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == u"paste") {
        b.edit->paste();
    } else {
        QTest::keyClick(b.edit, Qt::Key_Backspace);
    }
    const QString expected = how == u"key over selection" ? QStringLiteral("7Z")
                             : how == u"backspace"        ? QStringLiteral("Z")
                                                          : QStringLiteral("A7Z");
    QCOMPARE(b.edit->text(), expected);
    QCOMPARE(seen, QVector<bool>{typed});
}

void TestControls::program_write_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("raises");

    QTest::newRow("different text") << QStringLiteral("JN18") << QStringLiteral("IO91wm") << true;
    QTest::newRow("same text") << QStringLiteral("JN18") << QStringLiteral("JN18") << false;
    QTest::newRow("emptied") << QStringLiteral("JN18") << QString() << true;
    QTest::newRow("empty to empty") << QString() << QString() << false;
}

void TestControls::program_write()
{
    QFETCH(QString, before);
    QFETCH(QString, written);
    QFETCH(bool, raises);

    Bench b;
    b.edit->setText(before);
    b.edit->caret_to_end();
    QCOMPARE(b.edit->text(), before);
    QSignalSpy changed(b.edit, &ChangeEdit::changed);
    QSignalSpy qtEdited(b.edit, &QLineEdit::textEdited);
    QString textAtChange;
    connect(b.edit, &ChangeEdit::changed, b.edit, [&] { textAtChange = b.edit->text(); });

    b.edit->write(written);

    QCOMPARE(b.edit->text(), written);
    QCOMPARE(changed.size(), raises ? 1 : 0);
    QCOMPARE(qtEdited.size(), 0);
    if (raises) {
        // The handler sees the new text with the caret already at the start.
        QCOMPARE(textAtChange, written);
        QCOMPARE(b.edit->caret(), 0);
    } else {
        QCOMPARE(b.edit->caret(), int(before.size()));
    }
}

void TestControls::no_event_scope_silences_writes_and_typing()
{
    Bench b;
    QVERIFY(b.show_focused());
    QSignalSpy changed(b.edit, &ChangeEdit::changed);
    {
        const ChangeEdit::NoEvent quiet(*b.edit);
        b.edit->write(QStringLiteral("locator"));
        QTest::keyClicks(b.edit, QStringLiteral("x"));
    }
    QCOMPARE(b.edit->text(), QStringLiteral("xlocator"));
    QCOMPARE(changed.size(), 0);

    // Out of the scope the edit reports again.
    b.edit->write(QStringLiteral("JN18"));
    QCOMPARE(changed.size(), 1);
    QTest::keyClicks(b.edit, QStringLiteral("d"));
    QCOMPARE(changed.size(), 2);
}

void TestControls::no_event_scopes_nest()
{
    Bench b;
    QSignalSpy changed(b.edit, &ChangeEdit::changed);
    {
        const ChangeEdit::NoEvent outer(*b.edit);
        {
            const ChangeEdit::NoEvent inner(*b.edit);
            b.edit->write(QStringLiteral("a"));
        }
        // Still inside the outer scope: still silent.
        b.edit->write(QStringLiteral("b"));
    }
    QCOMPARE(b.edit->text(), QStringLiteral("b"));
    QCOMPARE(changed.size(), 0);
    b.edit->write(QStringLiteral("c"));
    QCOMPARE(changed.size(), 1);
}

void TestControls::arrows_step_and_write_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("expected");

    QTest::newRow("up inside") << 10 << true << true << 11;
    QTest::newRow("down inside") << 10 << true << false << 9;
    QTest::newRow("up at the top wraps") << 359 << true << true << 0;
    QTest::newRow("down at the bottom wraps") << 0 << true << false << 359;
    QTest::newRow("up at the top stops") << 359 << false << true << 359;
    QTest::newRow("down at the bottom stops") << 0 << false << false << 0;
}

void TestControls::arrows_step_and_write()
{
    QFETCH(int, start);
    QFETCH(bool, wrap);
    QFETCH(bool, up);
    QFETCH(int, expected);

    Bench b;
    b.updown->set_range(0, 359);
    b.updown->set_wrap(wrap);
    b.updown->set_position(start);
    QCOMPARE(b.updown->position(), start);
    b.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.window.get()));
    QSignalSpy clicked(b.updown, &UpDown::clicked);
    const QString textBefore = b.edit->text();

    auto *arrow = b.updown->findChild<QToolButton *>(up ? QStringLiteral("UpDownUp")
                                                         : QStringLiteral("UpDownDown"));
    QVERIFY(arrow);
    QTest::mouseClick(arrow, Qt::LeftButton);

    QCOMPARE(b.updown->position(), expected);
    // A step against a stop leaves the edit as it was.
    QCOMPARE(b.edit->text(), expected == start ? textBefore : QString::number(expected));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).value<UpDown::Button>(), up ? UpDown::Button::Up : UpDown::Button::Down);
}

void TestControls::arrow_keys_in_the_edit_step_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("Up") << int(Qt::Key_Up) << 6;
    QTest::newRow("Down") << int(Qt::Key_Down) << 4;
}

void TestControls::arrow_keys_in_the_edit_step()
{
    QFETCH(int, key);
    QFETCH(int, expected);

    Bench b;
    b.updown->set_range(0, 10);
    b.updown->set_position(5);
    QCOMPARE(b.edit->text(), QStringLiteral("5"));
    QVERIFY(b.show_focused());
    QSignalSpy changed(b.edit, &ChangeEdit::changed);
    QSignalSpy clicked(b.updown, &UpDown::clicked);

    QTest::keyClick(b.edit, Qt::Key(key));

    QCOMPARE(b.updown->position(), expected);
    QCOMPARE(b.edit->text(), QString::number(expected));
    // The position reaches the edit as a program write.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(clicked.size(), 1);
    // Any other key is the edit's own; the write left the caret at the start.
    QTest::keyClicks(b.edit, QStringLiteral("7"));
    QCOMPARE(b.updown->position(), expected);
    QCOMPARE(b.edit->text(), QStringLiteral("7") + QString::number(expected));
}

void TestControls::set_position_writes_only_a_new_value()
{
    Bench b;
    b.updown->set_range(0, 359);
    b.edit->setText(QStringLiteral("azimuth 12"));
    QSignalSpy changed(b.edit, &ChangeEdit::changed);

    b.updown->set_position(0);  // the position it already has
    QCOMPARE(b.edit->text(), QStringLiteral("azimuth 12"));
    QCOMPARE(changed.size(), 0);

    b.updown->set_position(400);  // kept in range
    QCOMPARE(b.updown->position(), 359);
    QCOMPARE(b.edit->text(), QStringLiteral("359"));
    QCOMPARE(changed.size(), 1);
}

void TestControls::mouse_click_in_the_edit_is_reported()
{
    Bench b;
    b.edit->setText(QStringLiteral("JN18dq"));
    QVERIFY(b.show_focused());
    QSignalSpy clicked(b.edit, &ChangeEdit::clicked);
    QSignalSpy changed(b.edit, &ChangeEdit::changed);
    QTest::mouseClick(b.edit, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(changed.size(), 0);
}

QTEST_MAIN(TestControls)
void TestControls::inside_area_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    // An area of 800 x 600 from (0, 30): a panel takes the top.
    QTest::newRow("inside stays") << QPoint(10, 40) << QSize(200, 100) << QPoint(10, 40);
    QTest::newRow("bottom cut off") << QPoint(2, 555) << QSize(520, 300) << QPoint(2, 330);
    QTest::newRow("right edge exactly") << QPoint(700, 100) << QSize(100, 100) << QPoint(700, 100);
    QTest::newRow("one past the right") << QPoint(701, 100) << QSize(100, 100) << QPoint(700, 100);
    QTest::newRow("above and left") << QPoint(-50, 0) << QSize(100, 100) << QPoint(0, 30);
    QTest::newRow("larger than the area") << QPoint(300, 300) << QSize(1000, 700) << QPoint(0, 30);
}

void TestControls::inside_area()
{
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(quarbel::inside_area(at, size, QRect(0, 30, 800, 600)), expected);
}

void TestControls::window_shown_off_the_screen_comes_inside_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("bottom cut off") << QPoint(2, 10000);
    QTest::newRow("off to the left") << QPoint(-300, 20);
    QTest::newRow("inside") << QPoint(5, 5);
}

void TestControls::window_shown_off_the_screen_comes_inside()
{
    QFETCH(QPoint, at);
    QWidget window;
    window.resize(300, 200);
    new quarbel::InsideScreen(&window);
    window.move(at);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    QVERIFY(area.contains(window.frameGeometry()));
    if (area.contains(QRect(at, window.frameGeometry().size())))
        QCOMPARE(window.frameGeometry().topLeft(), at);
    // Once active, the user may put it where they like.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.move(area.right() - 100, area.top());
    QCOMPARE(window.pos(), QPoint(area.right() - 100, area.top()));
}

void TestControls::window_placed_beside_its_owner_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect screen(0, 0, 1920, 1170);  // a panel of 30 px at the bottom
    QTest::newRow("room on the right") << QRect(100, 80, 500, 400) << QSize(640, 700) << screen
                                       << QRect(604, 80, 640, 700);
    QTest::newRow("only room on the left") << QRect(1300, 80, 500, 400) << QSize(640, 700) << screen
                                           << QRect(656, 80, 640, 700);
    QTest::newRow("too tall: moved up, then made smaller")
        << QRect(100, 900, 500, 200) << QSize(640, 1400) << screen << QRect(604, 0, 640, 1170);
    QTest::newRow("no room either side: the wider side, inside")
        << QRect(300, 50, 500, 400) << QSize(640, 560) << QRect(0, 0, 1024, 600) << QRect(0, 40, 640, 560);
    QTest::newRow("scale 2 on 1024x600: everything smaller than the area")
        << QRect(0, 0, 480, 290) << QSize(640, 700) << QRect(0, 0, 512, 285) << QRect(0, 0, 512, 285);
    QTest::newRow("a second screen to the right, panel on top")
        << QRect(1950, 60, 400, 300) << QSize(600, 600) << QRect(1920, 28, 1280, 996)
        << QRect(2354, 60, 600, 600);
    QTest::newRow("owner off the area: the window still inside")
        << QRect(-900, -300, 400, 300) << QSize(600, 500) << screen << QRect(0, 0, 600, 500);
}

void TestControls::window_placed_beside_its_owner()
{
    QFETCH(QRect, owner);
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    const QRect got = place_beside(owner, frame, available);
    QCOMPARE(got, placed);
    QVERIFY(available.contains(got));
    // A remembered place is kept where it fits and pulled in where it does not.
    QCOMPARE(fit_inside(placed, available), placed);
    QCOMPARE(fit_inside(placed.translated(available.width(), 0), available).right(), available.right());
    QCOMPARE(fit_inside(QRect(available.topLeft() - QPoint(50, 50), frame * 10), available), available);
}

#include "tst_controls.moc"
