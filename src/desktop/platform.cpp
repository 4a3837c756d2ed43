// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/platform.h"

#include "core/language.h"
#include "desktop/print_output.h"
#include "desktop/x11_windows.h"
#include "formats/cty.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <mutex>
#include <optional>
#include <thread>

namespace quarbel {

QStringList Platform::country_file_locations()
{
    return quarbel::country_file_locations();
}

QString short_date_format(const QLocale &locale)
{
    // A run of "y" shorter than four (outside quotes) becomes "yyyy".
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            out.append(c);
            ++i;
            continue;
        }
        if (!quoted && c == u'y') {
            qsizetype run = 0;
            while (i + run < format.size() && format[i + run] == u'y')
                ++run;
            out.append(run < 4 ? QStringLiteral("yyyy") : format.mid(i, run));
            i += run;
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

void Platform::take_country_file(QObject *, std::function<void(CountryFileChoice)> done)
{
    done(choose_country_file(country_file_locations()));
}

// The reading and whoever waits for its result.
struct QtPlatform::CountryReading {
    std::thread thread;
    std::mutex lock;
    std::optional<CountryFileChoice> result;       // once read, until taken
    // Set by take_country_file on the window's thread: the object whose
    // event loop gets the result, and what takes it there.
    std::unique_ptr<QObject> receiver;
    std::function<void(CountryFileChoice)> deliver;

    // Under the lock, with both the result and its taker there.
    void hand_over()
    {
        if (!result || !deliver)
            return;
        auto choice = std::make_shared<CountryFileChoice>(std::move(*result));
        result.reset();
        QMetaObject::invokeMethod(
            receiver.get(), [choice, deliver = std::move(deliver)] { deliver(std::move(*choice)); },
            Qt::QueuedConnection);
        deliver = nullptr;
    }
};

QtPlatform::~QtPlatform()
{
    if (m_countryFile && m_countryFile->thread.joinable())
        m_countryFile->thread.join();
}

void QtPlatform::take_country_file(QObject *context, std::function<void(CountryFileChoice)> done)
{
    if (!m_countryFile) {
        m_countryFile = std::make_shared<CountryReading>();
        m_countryFile->receiver = std::make_unique<QObject>();
        m_countryFile->thread = std::thread([reading = m_countryFile.get(), locations = country_file_locations()] {
            CountryFileChoice choice = choose_country_file(locations);
            const std::lock_guard held(reading->lock);
            reading->result = std::move(choice);
            reading->hand_over();
        });
    }
    const std::lock_guard held(m_countryFile->lock);
    m_countryFile->deliver = [context = QPointer<QObject>(context), done = std::move(done)](CountryFileChoice choice) {
        if (context)
            done(std::move(choice));
    };
    m_countryFile->hand_over();
}

QChar decimal_separator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

void QtPlatform::beep() { QApplication::beep(); }

namespace {

void place_message_box(QWidget &box, QWidget *parent)
{
    // Over a window on the screen Qt centres the box on it; a box raised
    // before its window is shown (a list that cannot be read at start-up)
    // would go to where the unplaced window is, the screen's corner: it is
    // centred on the screen instead, where the window will open.
    if (parent && parent->window()->isVisible())
        return;
    QScreen *screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    box.adjustSize();
    const QRect area = screen->availableGeometry();
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
}

} // namespace

Platform::Answer QtPlatform::message(QWidget *parent, MessageKind kind, const QString &text)
{
    const QString title = QCoreApplication::applicationName();
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    // A path or an address in the text can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    switch (kind) {
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Plain:
        // A plain box: the text and OK, no icon.
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    if (kind != MessageKind::Confirmation)
        box.setStandardButtons(QMessageBox::Ok);
    place_message_box(box, parent);
    const int answer = box.exec();
    if (kind == MessageKind::Confirmation)
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

QString qt_file_filter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        // A label that already shows its patterns in brackets keeps the
        // brackets' place: the patterns are said once, in Qt's form.
        QString label = parts[i].trimmed();
        if (label.endsWith(u')')) {
            const qsizetype open = label.lastIndexOf(u'(');
            if (open >= 0)
                label = label.left(open).trimmed();
        }
        filters << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QString QtPlatform::open_file(QWidget *parent, const QString &filter, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, QString(), folder, qt_file_filter(filter));
}

QString QtPlatform::save_file(QWidget *parent, const QString &filter, const QString &suggested)
{
    return QFileDialog::getSaveFileName(parent, QString(), suggested, qt_file_filter(filter));
}

bool QtPlatform::choose_printer(QWidget *parent, QPrinter &printer)
{
    // The dialog lives in the printing module. A printer exists only once
    // that module is loaded, so this finds it already there.
    QString error;
    PrintOutput *output = load_print_output(print_module_folders(program_directory()),
                                             english_texts().print_module, &error);
    if (!output) {
        message(parent, MessageKind::Error, error);
        return false;
    }
    return output->choosePrinter(parent, printer);
}

bool QtPlatform::shell_open(const QString &target)
{
    const QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    return QDesktopServices::openUrl(url);
}

namespace {

QString page_address(const QString &path, const QString &section)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (section.isEmpty())
        return url.toString();
    url.setFragment(section);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

void Platform::open_page(const QString &path, const QString &section, QObject *,
                         std::function<void()> failed)
{
    if (!shell_open(section.isEmpty() ? path : page_address(path, section)) && failed)
        failed();
}

void QtPlatform::open_page(const QString &path, const QString &section, QObject *context,
                           std::function<void()> failed)
{
    // xdg-open tells by its exit status whether the page could be shown;
    // without it Qt looks for a browser of its own and says only whether
    // it found one.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        Platform::open_page(path, section, context, std::move(failed));
        return;
    }
    const QString url = page_address(path, section);
    auto fail = [context = QPointer<QObject>(context), failed] {
        if (context && failed)
            failed();
    };
    // The processes belong to no window: a browser that xdg-open runs in
    // its place outlives the program instead of being killed with it.
    auto run_opener = [opener, url, fail] {
        auto *open = new QProcess;
        QObject::connect(open, &QProcess::finished, open, [open, fail](int code, QProcess::ExitStatus status) {
            open->deleteLater();
            if (status != QProcess::NormalExit || code != 0)
                fail();
        });
        QObject::connect(open, &QProcess::errorOccurred, open, [open, fail](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                open->deleteLater();
                fail();
            }
        });
        open->setStandardInputFile(QProcess::nullDevice());
        open->setStandardOutputFile(QProcess::nullDevice());
        open->setStandardErrorFile(QProcess::nullDevice());
        open->start(opener, {url});
    };
    // With no program for web pages xdg-open falls back on any that reads
    // text (an editor in a terminal, showing the page's source): the desktop
    // is asked first, and no answer counts as none.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) {
        run_opener();
        return;
    }
    auto *ask = new QProcess;
    ask->setStandardInputFile(QProcess::nullDevice());
    ask->setStandardErrorFile(QProcess::nullDevice());
    QTimer::singleShot(5000, ask, [ask] { ask->kill(); });
    QObject::connect(ask, &QProcess::finished, ask, [ask, run_opener, fail](int code, QProcess::ExitStatus status) {
        ask->deleteLater();
        const QByteArray handler = ask->read(4096).trimmed();
        if (status == QProcess::NormalExit && code == 0 && !handler.isEmpty())
            run_opener();
        else
            fail();
    });
    QObject::connect(ask, &QProcess::errorOccurred, ask, [ask, run_opener](QProcess::ProcessError error) {
        // The question could not be asked: xdg-open decides alone.
        if (error == QProcess::FailedToStart) {
            ask->deleteLater();
            run_opener();
        }
    });
    ask->start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
}

bool QtPlatform::start_program(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QProcess::startDetached(path, {});
}

bool QtPlatform::window_exists(const QString &title)
{
    // Windows of every program on the user's X display; without a display
    // (a console, a test offscreen) there are none.
    return x11_window_exists(title, qgetenv("DISPLAY"));
}

QDateTime QtPlatform::now_local() { return QDateTime::currentDateTime(); }
QDateTime QtPlatform::now_utc() { return QDateTime::currentDateTimeUtc(); }

QString QtPlatform::program_directory()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace quarbel
