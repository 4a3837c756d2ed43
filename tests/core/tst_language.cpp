// SPDX-License-Identifier: GPL-3.0-or-later
// The two language tables: every text is there in both languages, with the
// same places for what the program fills in.

#include "core/language.h"

#include <QRegularExpression>
#include <QtTest>

using namespace quarbel;

namespace {

using Text = QString (*)(const LanguageTexts &);

// Pairs a name with a function that reads one text from whichever table it is given, so a single
// entry fetches both the English and the French. bothLanguages_data turns each entry into a test
// row. The name only labels that row and is not checked against the field read, so the two must be
// kept alike by hand. A text added to LanguageTexts is not tested until it has an entry here. The
// lambdas capture nothing, which is what lets them convert to the plain function pointer Text.
const std::pair<const char *, Text> texts[] = {
    {"save_error", [](const LanguageTexts &t) { return t.save_error; }},
    {"file_open_error", [](const LanguageTexts &t) { return t.file_open_error; }},
    {"dde_busy", [](const LanguageTexts &t) { return t.dde_busy; }},
    {"other_copy_serves", [](const LanguageTexts &t) { return t.other_copy_serves; }},
    {"converter_caption", [](const LanguageTexts &t) { return t.converter_caption; }},
    {"converter_heading", [](const LanguageTexts &t) { return t.converter_heading; }},
    {"converter_result", [](const LanguageTexts &t) { return t.converter_result; }},
    {"close_question", [](const LanguageTexts &t) { return t.close_question; }},
    {"convert_degrees", [](const LanguageTexts &t) { return t.convert_degrees; }},
    {"pivotrak_button", [](const LanguageTexts &t) { return t.pivotrak_button; }},
    {"pivotrak_hint", [](const LanguageTexts &t) { return t.pivotrak_hint; }},
    {"pivotrak_download", [](const LanguageTexts &t) { return t.pivotrak_download; }},
    {"pivotrak_path", [](const LanguageTexts &t) { return t.pivotrak_path; }},
    {"pivotrak_running", [](const LanguageTexts &t) { return t.pivotrak_running; }},
    {"pivotrak_start_failed", [](const LanguageTexts &t) { return t.pivotrak_start_failed; }},
    {"azimuth_title", [](const LanguageTexts &t) { return t.azimuth_title; }},
    {"range_title", [](const LanguageTexts &t) { return t.range_title; }},
    {"long_path_on", [](const LanguageTexts &t) { return t.long_path_on; }},
    {"long_path_off", [](const LanguageTexts &t) { return t.long_path_off; }},
    {"north", [](const LanguageTexts &t) { return t.north; }},
    {"south", [](const LanguageTexts &t) { return t.south; }},
    {"east", [](const LanguageTexts &t) { return t.east; }},
    {"west", [](const LanguageTexts &t) { return t.west; }},
    {"local_prefix", [](const LanguageTexts &t) { return t.local_prefix; }},
    {"not_initialized", [](const LanguageTexts &t) { return t.not_initialized; }},
    {"map", [](const LanguageTexts &t) { return t.map; }},
    {"map_save_as", [](const LanguageTexts &t) { return t.map_save_as; }},
    {"map_print", [](const LanguageTexts &t) { return t.map_print; }},
    {"map_size", [](const LanguageTexts &t) { return t.map_size; }},
    {"map_pointer", [](const LanguageTexts &t) { return t.map_pointer; }},
    {"about_author", [](const LanguageTexts &t) { return t.about_author; }},
    {"about_version", [](const LanguageTexts &t) { return t.about_version; }},
    {"about_settings_in_program_folder", [](const LanguageTexts &t) { return t.about_settings_in_program_folder; }},
    {"about_settings_in_user_folder", [](const LanguageTexts &t) { return t.about_settings_in_user_folder; }},
    {"help_window_caption", [](const LanguageTexts &t) { return t.help_window_caption; }},
    {"help_page_missing", [](const LanguageTexts &t) { return t.help_page_missing; }},
    {"link_not_opened", [](const LanguageTexts &t) { return t.link_not_opened; }},
    {"about_licence", [](const LanguageTexts &t) { return t.about_licence; }},
    {"version_licence", [](const LanguageTexts &t) { return t.version_licence; }},
    {"call_label", [](const LanguageTexts &t) { return t.call_label; }},
    {"country_file_used", [](const LanguageTexts &t) { return t.country_file_used; }},
    {"country_file_missing", [](const LanguageTexts &t) { return t.country_file_missing; }},
    {"country_file_unreadable", [](const LanguageTexts &t) { return t.country_file_unreadable; }},
    {"country_file_reading", [](const LanguageTexts &t) { return t.country_file_reading; }},
    {"call_not_a_call", [](const LanguageTexts &t) { return t.call_not_a_call; }},
    {"call_maritime", [](const LanguageTexts &t) { return t.call_maritime; }},
    {"call_aeronautical", [](const LanguageTexts &t) { return t.call_aeronautical; }},
    {"call_no_entity", [](const LanguageTexts &t) { return t.call_no_entity; }},
    {"link.no_runtime_folder", [](const LanguageTexts &t) { return t.link.no_runtime_folder; }},
    {"link.not_set", [](const LanguageTexts &t) { return t.link.not_set; }},
    {"link.not_absolute", [](const LanguageTexts &t) { return t.link.not_absolute; }},
    {"link.cannot_make", [](const LanguageTexts &t) { return t.link.cannot_make; }},
    {"link.not_a_folder", [](const LanguageTexts &t) { return t.link.not_a_folder; }},
    {"link.other_owner", [](const LanguageTexts &t) { return t.link.other_owner; }},
    {"link.open_to_others", [](const LanguageTexts &t) { return t.link.open_to_others; }},
    {"link.client_no_server", [](const LanguageTexts &t) { return t.link.client_no_server; }},
    {"link.client_closed", [](const LanguageTexts &t) { return t.link.client_closed; }},
    {"link.client_not_running", [](const LanguageTexts &t) { return t.link.client_not_running; }},
    {"link.client_failed", [](const LanguageTexts &t) { return t.link.client_failed; }},
    {"link.client_long_line", [](const LanguageTexts &t) { return t.link.client_long_line; }},
    {"link.client_refused", [](const LanguageTexts &t) { return t.link.client_refused; }},
    {"link.client_other_item", [](const LanguageTexts &t) { return t.link.client_other_item; }},
    {"link.client_not_a_number", [](const LanguageTexts &t) { return t.link.client_not_a_number; }},
    {"link.client_not_understood", [](const LanguageTexts &t) { return t.link.client_not_understood; }},
    {"follow.menu", [](const LanguageTexts &t) { return t.follow.menu; }},
    {"follow.off", [](const LanguageTexts &t) { return t.follow.off; }},
    {"follow.settings", [](const LanguageTexts &t) { return t.follow.settings; }},
    {"follow.logger_name", [](const LanguageTexts &t) { return t.follow.logger_name; }},
    {"follow.dialog_title", [](const LanguageTexts &t) { return t.follow.dialog_title; }},
    {"follow.wsjtx_group", [](const LanguageTexts &t) { return t.follow.wsjtx_group; }},
    {"follow.logger_group", [](const LanguageTexts &t) { return t.follow.logger_group; }},
    {"follow.group", [](const LanguageTexts &t) { return t.follow.group; }},
    {"follow.interface_name", [](const LanguageTexts &t) { return t.follow.interface_name; }},
    {"follow.group_hint", [](const LanguageTexts &t) { return t.follow.group_hint; }},
    {"follow.bad_group", [](const LanguageTexts &t) { return t.follow.bad_group; }},
    {"follow.bad_interface", [](const LanguageTexts &t) { return t.follow.bad_interface; }},
    {"follow.listening", [](const LanguageTexts &t) { return t.follow.listening; }},
    {"follow.station", [](const LanguageTexts &t) { return t.follow.station; }},
    {"follow.silent", [](const LanguageTexts &t) { return t.follow.silent; }},
    {"follow.problem", [](const LanguageTexts &t) { return t.follow.problem; }},
    {"follow.no_country_file", [](const LanguageTexts &t) { return t.follow.no_country_file; }},
    {"follow.seconds_ago", [](const LanguageTexts &t) { return t.follow.seconds_ago; }},
    {"follow.minutes_ago", [](const LanguageTexts &t) { return t.follow.minutes_ago; }},
    {"follow.hours_ago", [](const LanguageTexts &t) { return t.follow.hours_ago; }},
    {"follow.refused", [](const LanguageTexts &t) { return t.follow.refused; }},
    {"follow.logger", [](const LanguageTexts &t) { return t.follow.logger; }},
};

// The %n markers of a text, sorted, each once.
QStringList markers(const QString &text)
{
    // Order and repeats are dropped on purpose, since a translation may need its values in another
    // order or use one twice. A text such as "%2 km, %1, %2" first gives %2, %1, %2, then %1, %2,
    // %2 once sorted, and %1, %2 at the end.
    QStringList found;
    // A marker here is a percent sign and one digit from 1 to 9. A percent sign before anything
    // else, as in "50 % of", is not counted.
    const QRegularExpression marker(QStringLiteral("%[1-9]"));
    // The loop has no step of its own because next() both returns the match and moves on.
    // captured() without a number gives the whole match, percent sign included.
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    found.removeDuplicates();
    return found;
}

} // namespace

// Two independent checks on the language tables, which are only read, so the order of the tests
// does not matter. The first goes through the entries of texts and compares the languages with
// each other. The second checks that the lookup functions lead to the right table, and covers the
// decimal marks, which are single characters and so have no place among the text entries.
class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    void bothLanguages_data();
    void bothLanguages();
    void tableOfEachLanguage();
};

// Qt Test calls this before bothLanguages and then runs that once for each row. The row carries
// the name of its text, so a failure tells which one is wrong, and the other rows still run.
void TestLanguage::bothLanguages_data()
{
    // The columns come before any row, and the values of a row are streamed in this order. Both
    // are strings, so swapping them would go unnoticed by the compiler.
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("french");
    for (const auto &[name, text] : texts)
        QTest::newRow(name) << text(english_texts()) << text(french_texts());
}

// Works on one text in its two languages. It checks that both are there and take the same values,
// not that the wording is right: a French text left in English would pass.
void TestLanguage::bothLanguages()
{
    QFETCH(QString, english);
    QFETCH(QString, french);
    // A field nobody filled in is an empty QString. These checks must stay beside the comparison
    // below, because two empty texts have the same markers, none, and would pass it.
    QVERIFY(!english.isEmpty());
    QVERIFY(!french.isEmpty());
    // The program fills both languages with the same values. QString::arg loses a value that has
    // no marker, and a marker without a value stays visible in the text. With "%1 of %2" in
    // English, "%2 / %1" passes in French, while "%1" alone fails as one marker against two.
    QCOMPARE(markers(french), markers(english));
}

// The language in the state picks its table; the server's texts are part of it.
void TestLanguage::tableOfEachLanguage()
{
    // The addresses are compared, not the contents, so the lookup must return the table itself; an
    // equal copy would fail.
    QCOMPARE(&language_texts(Language::English), &english_texts());
    QCOMPARE(&language_texts(Language::French), &french_texts());
    // The link texts must be the very member of the French table, which rules out a second set
    // that could drift away from it.
    QCOMPARE(&link_texts(Language::French), &french_texts().link);
    // The mark belongs to the language: a point in English, a comma in French.
    QCOMPARE(english_texts().map_decimal_mark, QChar(u'.'));
    QCOMPARE(french_texts().map_decimal_mark, QChar(u','));
    // The values arrive already written as text, comma included, so the pattern only places them.
    // Giving both to one arg call replaces the two markers in a single pass. The comparison is
    // exact, down to the three spaces before the distance.
    QCOMPARE(french_texts().map_pointer.arg(QStringLiteral("12,5"), QStringLiteral("830")),
             QString::fromUtf8("Azimut 12,5°   830 km"));
}

// The texts need no window, so this macro creates only a QCoreApplication and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
