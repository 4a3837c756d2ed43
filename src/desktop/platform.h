// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QLocale;
class QObject;
#include <functional>
#include <memory>

class QObject;
class QPrinter;
class QWidget;

namespace quarbel {

struct CountryFileChoice;  // formats/cty.h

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
    // A page opened in the desktop's browser, at the element whose id is
    // `section` when one is given; `failed` runs (while `context` lives)
    // once the desktop reports that it could not open it, which may be
    // after this returns. By default: when shell_open says so, given the
    // path alone, or the page's file:// address with the section.
    virtual void open_page(const QString &path, const QString &section, QObject *context,
                           std::function<void()> failed);
    void open_page(const QString &path, QObject *context, std::function<void()> failed)
    {
        open_page(path, QString(), context, std::move(failed));
    }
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
    // The country file of the first of those locations that exists, handed
    // to `done` on `context`'s thread once it is read; here at once, before
    // the call returns. Nothing is called once `context` is gone.
    virtual void take_country_file(QObject *context, std::function<void(CountryFileChoice)> done);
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
    using Platform::open_page;
    void open_page(const QString &path, const QString &section, QObject *context,
                   std::function<void()> failed) override;
    bool start_program(const QString &path) override;
    bool window_exists(const QString &title) override;
    QDateTime now_local() override;
    QDateTime now_utc() override;
    QString program_directory() override;

    // The file is read on a thread of its own and the result handed over
    // from the event loop: the window's thread never waits for it.
    void take_country_file(QObject *context, std::function<void(CountryFileChoice)> done) override;
    ~QtPlatform() override;

private:
    struct CountryReading;
    std::shared_ptr<CountryReading> m_countryFile;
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
