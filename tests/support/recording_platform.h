// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/platform.h"
#include "formats/cty.h"

#include <QList>
#include <QPointer>
#include <QPrinter>

#include <utility>

namespace quarbel {

// A platform that records what the program asked of it and answers from a
// script: used by the tests instead of the desktop.
class RecordingPlatform : public Platform {
public:
    struct Message {
        MessageKind kind;
        QString text;
    };

    int beeps = 0;
    QList<Message> messages;
    QList<Answer> answers;        // answers to questions, taken from the front; Yes when empty
    QStringList chosen_files;     // results of open_file, taken from the front; empty = cancel
    QStringList open_folders;     // the folder each open_file started in
    QStringList saved_files;      // results of save_file, taken from the front; empty = cancel
    QStringList save_suggestions; // what save_file offered
    QString print_to;             // choose_printer prints to this PDF file; empty = cancel
    int print_dialogs = 0;
    QStringList opened;           // shell_open targets
    QStringList started;          // start_program paths
    bool shell_open_result = true;
    bool start_result = true;
    QStringList existing_windows;
    QDateTime local_time = QDateTime(QDate(2025, 12, 19), QTime(14, 5, 9));
    QDateTime utc_time = QDateTime(QDate(2025, 12, 19), QTime(13, 5, 9), Qt::UTC);
    QString directory;
    // The system's copy only, so that a file in the tester's own
    // configuration folder changes nothing.
    QStringList country_files = {QStringLiteral("/usr/share/hamradio-files/cty.dat")};

    void beep() override { ++beeps; }
    Answer message(QWidget *, MessageKind kind, const QString &text) override
    {
        messages.append({kind, text});
        if (kind != MessageKind::Confirmation)
            return Answer::Ok;
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }
    QString open_file(QWidget *, const QString &, const QString &folder) override
    {
        open_folders.append(folder);
        return chosen_files.isEmpty() ? QString() : chosen_files.takeFirst();
    }
    QString save_file(QWidget *, const QString &, const QString &suggested) override
    {
        save_suggestions.append(suggested);
        return saved_files.isEmpty() ? QString() : saved_files.takeFirst();
    }
    bool choose_printer(QWidget *, QPrinter &printer) override
    {
        ++print_dialogs;
        if (print_to.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(print_to);
        return true;
    }
    bool shell_open(const QString &target) override
    {
        opened.append(target);
        return shell_open_result;
    }
    bool start_program(const QString &path) override
    {
        started.append(path);
        return start_result;
    }
    bool window_exists(const QString &title) override { return existing_windows.contains(title); }
    QDateTime now_local() override { return local_time; }
    QDateTime now_utc() override { return utc_time; }
    QString program_directory() override { return directory; }
    QStringList country_file_locations() override { return country_files; }

    // Set before the window is made: the country file is handed over only
    // when country_file_arrives() is called, as a slow reading would.
    bool country_file_later = false;
    void take_country_file(QObject *context, std::function<void(CountryFileChoice)> done) override
    {
        if (!country_file_later) {
            Platform::take_country_file(context, std::move(done));
            return;
        }
        m_countryContext = context;
        m_countryTaker = std::move(done);
    }
    // False when nothing was waiting for it.
    bool country_file_arrives()
    {
        if (!m_countryTaker || !m_countryContext)
            return false;
        std::exchange(m_countryTaker, nullptr)(choose_country_file(country_file_locations()));
        return true;
    }

private:
    QPointer<QObject> m_countryContext;
    std::function<void(CountryFileChoice)> m_countryTaker;
};

} // namespace quarbel
