#pragma once

#include "formats/cty.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QLocale;
#include <functional>
#include <future>

class QObject;
class QPrinter;
class QWidget;

namespace quarbel {

// Everything the program takes from the desktop and a test must control.
// Windows get one of these at construction; nothing else calls the desktop
// directly.
class Platform {
public:
    enum class MessageKind { Error, Warning, Confirmation, Information, Plain };
    enum class Answer { Ok, Yes, No };

    virtual ~Platform() = default;

    virtual void beep() = 0;
    // Confirmation boxes offer Yes and No; the others an OK button.
    virtual Answer message(QWidget *parent, MessageKind kind, const QString &text) = 0;
    // Full path of the chosen file, or empty when cancelled. filter uses the
    // "Label|*.a;*.b|Label|*.*" pairs of the list commands.
    virtual QString open_file(QWidget *parent, const QString &filter, const QString &folder) = 0;
    // Full path to save to, or empty when cancelled: the same filter pairs,
    // suggested the file name (or path) offered first.
    virtual QString save_file(QWidget *parent, const QString &filter, const QString &suggested) = 0;
    // The print dialog for printer: true when the user chose to print.
    virtual bool choose_printer(QWidget *parent, QPrinter &printer) = 0;
    // The desktop's default action on a file or an address.
    virtual bool shell_open(const QString &target) = 0;
    // A page opened in the desktop's browser; `failed` runs (while `context`
    // lives) once the desktop reports that it could not open it, which may
    // be after this returns. By default: when shell_open says so.
    virtual void open_page(const QString &path, QObject *context, std::function<void()> failed);
    // Starts a program by its path, with no shell and no arguments.
    virtual bool start_program(const QString &path) = 0;
    // Whether a top-level window with exactly this title exists.
    virtual bool window_exists(const QString &title) = 0;
    virtual QDateTime now_local() = 0;
    virtual QDateTime now_utc() = 0;
    // Folder of the running executable, without a trailing separator.
    virtual QString program_directory() = 0;
    // Where the country file is looked for, first one first: the user's
    // configuration folder, then the system's copy.
    virtual QStringList country_file_locations();
    // The country file of the first of those locations that exists, read.
    virtual CountryFileChoice country_file();
    // Returns once the desktop's font configuration is loaded. A window calls
    // it before it first measures or draws text; what it builds before needs
    // no fonts.
    virtual void wait_for_font_configuration() {}
};

// The desktop itself, through Qt.
class QtPlatform : public Platform {
public:
    void beep() override;
    Answer message(QWidget *parent, MessageKind kind, const QString &text) override;
    QString open_file(QWidget *parent, const QString &filter, const QString &folder) override;
    QString save_file(QWidget *parent, const QString &filter, const QString &suggested) override;
    bool choose_printer(QWidget *parent, QPrinter &printer) override;
    bool shell_open(const QString &target) override;
    void open_page(const QString &path, QObject *context, std::function<void()> failed) override;
    bool start_program(const QString &path) override;
    bool window_exists(const QString &title) override;
    QDateTime now_local() override;
    QDateTime now_utc() override;
    QString program_directory() override;

    // Starts reading the country file (tens of thousands of prefixes) on a
    // thread of its own, so that the reading goes on while Qt starts and the
    // window is built; country_file() then takes the result, waiting for it
    // if need be. Nothing else runs on that thread, and nothing is shared.
    void start_reading_country_file();
    CountryFileChoice country_file() override;

    // Starts loading the font configuration (a few dozen XML files and the
    // font caches, loaded otherwise at the first text measured) on a thread
    // of its own, so that Qt starts meanwhile. Whatever measures or draws text
    // waits for it first (wait_for_font_configuration): loaded twice at once,
    // it would be loaded in full by both.
    void start_loading_font_configuration();
    void wait_for_font_configuration() override;
    // The same wait for another thread, holding its own share of the
    // loading: it may outlive this object.
    std::function<void()> font_configuration_waiter() const;

private:
    std::future<CountryFileChoice> m_countryFile;
    std::shared_future<void> m_fontConfiguration;
};

// The "Label|*.a;*.b|Label|*.*" pairs of the list commands in Qt's filter
// form, "Label (*.a *.b);;Label (*)"; a label ending in its own bracketed
// patterns has them replaced, so that they are not shown twice.
QString qt_file_filter(const QString &filter);

// The locale's short date format with the year in four digits.
QString short_date_format(const QLocale &locale);

// Decimal separator of the user's locale (the default QLocale, so that a test
// can switch it).
QChar decimal_separator();

} // namespace quarbel
