// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/hamlib_link.h"

#include "pivotrak/rotctld_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <hamlib/rotator.h>
#include <unistd.h>

namespace quarbel {

namespace {

// Hamlib's sentence for an error code, without its line end.
QString hamlib_error(int code)
{
    return QString::fromLocal8Bit(rigerror2(code)).trimmed();
}

void quiet_hamlib()
{
    rig_set_debug(RIG_DEBUG_NONE);
}

// Hamlib's table of backends is filled on first use and is not guarded; the
// model list and a rotator opening may ask for it at the same moment.
std::mutex &backend_table()
{
    static std::mutex m;
    return m;
}

int collect_model(const struct rot_caps *caps, rig_ptr_t data)
{
    auto *models = static_cast<QList<HamlibModel> *>(data);
    HamlibModel m;
    m.id = int(caps->rot_model);
    m.maker = QString::fromLatin1(caps->mfg_name).trimmed();
    m.name = QString::fromLatin1(caps->model_name).trimmed();
    m.serial = caps->port_type == RIG_PORT_SERIAL;
    m.network = caps->port_type == RIG_PORT_NETWORK || m.id == hamlib_network_model;
    models->append(m);
    return 1;  // go on
}

} // namespace

QString serial_device_problem(const QString &device, const QStringList &lock_folders)
{
    if (device.trimmed().isEmpty())
        return QCoreApplication::translate("quarbel::RotatorLink", "No serial device is set for the rotator.");
    const QByteArray path = QFile::encodeName(device);
    if (!QFileInfo::exists(device))
        return QCoreApplication::translate("quarbel::RotatorLink", "The serial device %1 does not exist.").arg(device);
    // Programs that share serial ports announce their use in a lock file
    // holding their process number.
    const QString base = QFileInfo(device).fileName();
    for (const QString &folder : lock_folders) {
        QFile lock(QDir(folder).filePath(QStringLiteral("LCK..") + base));
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = lock.read(64).trimmed();
        bool number = false;
        const int pid = text.toInt(&number);
        if (number && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM))
            return QCoreApplication::translate("quarbel::RotatorLink", "The serial device %1 is busy: process %2 uses it.").arg(device).arg(pid);
    }
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == EBUSY)
            return QCoreApplication::translate("quarbel::RotatorLink", "The serial device %1 is busy: another program holds it.").arg(device);
        return QCoreApplication::translate("quarbel::RotatorLink", "The serial device %1 cannot be opened: %2.")
            .arg(device, QString::fromLocal8Bit(std::strerror(e)));
    }
    ::close(fd);
    return {};
}

void load_hamlib_models(QObject *context, std::function<void(const QList<HamlibModel> &)> done)
{
    // Shared by the thread and the hand-over: when the window goes before
    // the list arrives, the hand-over is dropped and the list goes with the
    // thread.
    auto models = std::make_shared<QList<HamlibModel>>();
    QThread *thread = QThread::create([models] {
        {
            const std::lock_guard lock(backend_table());
            quiet_hamlib();
            rot_load_all_backends();
            rot_list_foreach(collect_model, models.get());
        }
        std::sort(models->begin(), models->end(), [](const HamlibModel &a, const HamlibModel &b) {
            const int c = a.maker.compare(b.maker, Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
            const int d = a.name.compare(b.name, Qt::CaseInsensitive);
            return d != 0 ? d < 0 : a.id < b.id;
        });
    });
    QObject::connect(thread, &QThread::finished, context, [models, done = std::move(done)] {
        done(*models);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

HamlibWorker::HamlibWorker(const HamlibSettings &settings) : m_settings(settings) {}

HamlibWorker::~HamlibWorker()
{
    close();
}

void HamlibWorker::close()
{
    m_rotctld.reset();
    if (!m_rot)
        return;
    rot_close(m_rot);
    rot_cleanup(m_rot);
    m_rot = nullptr;
}

bool HamlibWorker::open(HamlibResult &result)
{
    std::unique_lock lock(backend_table());
    quiet_hamlib();
    rot_load_all_backends();
    const struct rot_caps *caps = rot_get_caps(rot_model_t(m_settings.model));
    if (!caps) {
        result.error = QCoreApplication::translate("quarbel::RotatorLink", "Hamlib knows no rotator model %1.").arg(m_settings.model);
        return false;
    }
    const bool network = caps->port_type == RIG_PORT_NETWORK || m_settings.model == hamlib_network_model;
    const bool serial = caps->port_type == RIG_PORT_SERIAL;
    if (serial) {
        const QString problem = serial_device_problem(m_settings.port);
        if (!problem.isEmpty()) {
            result.error = problem;
            return false;
        }
    }
    if (network && m_settings.port.trimmed().isEmpty()) {
        result.error = QCoreApplication::translate("quarbel::RotatorLink", "No host:port is set for the rotator.");
        return false;
    }
    const QString model_name = QStringLiteral("%1 %2").arg(QString::fromLatin1(caps->mfg_name).trimmed(),
                                                           QString::fromLatin1(caps->model_name).trimmed());
    if (m_settings.model == hamlib_network_model) {
        // Hamlib's own timeout for this model, for each request whole.
        const int timeout = caps->timeout > 0 ? caps->timeout : 2000;
        lock.unlock();
        auto client = std::make_unique<RotctldClient>(timeout);
        if (!client->open(m_settings.port, &result.error))
            return false;
        result.min_az = client->min_az();
        result.max_az = client->max_az();
        result.can_stop = result.can_park = true;
        result.model_name = model_name;
        m_rotctld = std::move(client);
        return true;
    }
    m_rot = rot_init(rot_model_t(m_settings.model));
    lock.unlock();
    if (!m_rot) {
        result.error = QCoreApplication::translate("quarbel::RotatorLink", "Hamlib cannot set up rotator model %1.").arg(m_settings.model);
        return false;
    }
    if (serial || network) {
        const QByteArray port = QFile::encodeName(m_settings.port.trimmed());
        rot_set_conf(m_rot, rot_token_lookup(m_rot, "rot_pathname"), port.constData());
    }
    if (serial && m_settings.speed > 0) {
        const QByteArray speed = QByteArray::number(m_settings.speed);
        rot_set_conf(m_rot, rot_token_lookup(m_rot, "serial_speed"), speed.constData());
    }
    const int code = rot_open(m_rot);
    if (code != RIG_OK) {
        if (network)
            result.error = QCoreApplication::translate("quarbel::RotatorLink", "Cannot reach the rotator at %1: %2.")
                               .arg(m_settings.port.trimmed(), hamlib_error(code));
        else if (serial)
            result.error = QCoreApplication::translate("quarbel::RotatorLink", "Cannot open the rotator on %1: %2.")
                               .arg(m_settings.port.trimmed(), hamlib_error(code));
        else
            result.error = QCoreApplication::translate("quarbel::RotatorLink", "Cannot open the rotator: %1.").arg(hamlib_error(code));
        rot_cleanup(m_rot);
        m_rot = nullptr;
        return false;
    }
    result.min_az = m_rot->state.min_az;
    result.max_az = m_rot->state.max_az;
    result.can_stop = caps->stop != nullptr;
    result.can_park = caps->park != nullptr;
    result.model_name = model_name;
    return true;
}

bool HamlibWorker::check_position(HamlibResult &result, double min_az, double max_az)
{
    if (!std::isfinite(result.azimuth)) {
        result.error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator reports no number as its position.");
        return false;
    }
    if (result.azimuth < min_az || result.azimuth > max_az) {
        result.error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator reports %1°, outside its range of %2° to %3°.")
                           .arg(result.azimuth).arg(min_az).arg(max_az);
        return false;
    }
    return true;
}

void HamlibWorker::execute(int operation, double azimuth)
{
    HamlibResult result;
    result.operation = HamlibResult::Operation(operation);
    if (!m_rot && !m_rotctld) {
        if (!open(result)) {
            // Reported as a failed open whatever was asked, so that the link
            // knows it must ask again.
            result.operation = HamlibResult::Open;
            emit finished(result);
            return;
        }
        if (operation != HamlibResult::Open) {
            HamlibResult opened = result;
            opened.operation = HamlibResult::Open;
            opened.ok = true;
            opened.more = true;
            emit finished(opened);
        }
    }
    if (m_rotctld) {
        RotctldClient &c = *m_rotctld;
        switch (result.operation) {
        case HamlibResult::Open:
            result.ok = true;
            break;
        case HamlibResult::Position:
            result.ok = c.position(&result.azimuth, &result.error);
            break;
        case HamlibResult::Turn:
            result.azimuth = azimuth;
            result.ok = c.turn(azimuth, &result.error);
            break;
        case HamlibResult::Stop:
            result.ok = c.stop(&result.error);
            break;
        case HamlibResult::Park:
            result.ok = c.park(&result.error);
            break;
        }
        if (!result.ok)
            close();
        emit finished(result);
        return;
    }
    int code = RIG_OK;
    switch (result.operation) {
    case HamlibResult::Open:
        break;
    case HamlibResult::Position: {
        azimuth_t az = 0;
        elevation_t el = 0;
        code = rot_get_position(m_rot, &az, &el);
        result.azimuth = az;
        break;
    }
    case HamlibResult::Turn:
        code = rot_set_position(m_rot, azimuth_t(azimuth), 0);
        result.azimuth = azimuth;
        break;
    case HamlibResult::Stop:
        code = rot_stop(m_rot);
        break;
    case HamlibResult::Park:
        code = rot_park(m_rot);
        break;
    }
    result.ok = code == RIG_OK;
    if (!result.ok)
        result.error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator does not answer: %1.").arg(hamlib_error(code));
    else if (result.operation == HamlibResult::Position)
        result.ok = check_position(result, m_rot->state.min_az, m_rot->state.max_az);
    if (!result.ok) {
        // A fresh connection after a failure: a network peer that answers
        // late would otherwise hand the next request an old reply.
        close();
    }
    emit finished(result);
}

HamlibLink::HamlibLink(const HamlibSettings &settings, QObject *parent)
    : RotatorLink(parent), m_settings(settings)
{
    qRegisterMetaType<HamlibResult>();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("Hamlib"));
    m_worker = new HamlibWorker(settings);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &HamlibWorker::finished, this, &HamlibLink::on_finished, Qt::QueuedConnection);
    m_thread->start();
    dispatch();
}

HamlibLink::~HamlibLink()
{
    m_worker->disconnect(this);
    m_thread->quit();
    // A worker stuck in a call to a dead rotator is not waited for: the thread
    // ends after Hamlib's timeout and then deletes itself.
    if (m_thread->wait(200))
        delete m_thread;
    else
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

QString HamlibLink::description() const
{
    const QString port = m_settings.port.trimmed();
    QString model;
    if (m_model_name.isEmpty())
        model = QCoreApplication::translate("quarbel::RotatorLink", "Hamlib model %1").arg(m_settings.model);
    else if (m_model_name.startsWith(QStringLiteral("Hamlib ")))
        model = m_model_name;  // Hamlib's own models (the network one) already carry its name
    else
        model = QStringLiteral("Hamlib: ") + m_model_name;
    if (port.isEmpty())
        return model;  // the dummy has none
    //: %1 the rotator model, %2 its serial device or host:port
    return QCoreApplication::translate("quarbel::RotatorLink", "%1 on %2").arg(model, port);
}

void HamlibLink::name_model(const QList<HamlibModel> &models)
{
    if (!m_model_name.isEmpty())
        return;
    for (const HamlibModel &m : models)
        if (m.id == m_settings.model) {
            m_model_name = QStringLiteral("%1 %2").arg(m.maker, m.name);
            emit status_changed(status());  // the description changed with it
            return;
        }
}

void HamlibLink::stop()
{
    m_parking = false;
    m_want_stop = true;
    m_halted = true;
    m_want_turn.reset();
    m_turning_to.reset();
    forget_sent();
    dispatch();
}

void HamlibLink::park()
{
    m_want_park = true;
    m_halted = true;
    m_want_turn.reset();
    m_turning_to.reset();
    forget_sent();
    dispatch();
}

void HamlibLink::poll()
{
    if (!m_opened && !m_reopen_at.hasExpired())
        return;  // a rotator that keeps failing is not asked at every tick
    m_want_poll = true;
    if (!m_opened)
        m_want_open = true;
    dispatch();
}

bool HamlibLink::send_target(int direction)
{
    m_halted = false;
    m_parking = false;
    if (!m_opened)
        return false;  // sent once the rotator answers
    if (!fit_azimuth(direction, m_min_az, m_max_az)) {
        set_status(LinkStatus::Error, QCoreApplication::translate("quarbel::RotatorLink", "The rotator cannot turn to %1°: its range is %2° to %3°.")
                                          .arg(direction).arg(m_min_az).arg(m_max_az));
        return false;
    }
    m_want_turn = direction;
    dispatch();
    return true;
}

void HamlibLink::dispatch()
{
    if (m_busy)
        return;
    int operation;
    double value = 0;
    if (!m_opened && m_want_open) {
        operation = HamlibResult::Open;
        m_want_open = false;
    } else if (!m_opened) {
        return;  // the next poll opens again
    } else if (m_want_stop) {
        operation = HamlibResult::Stop;
        m_want_stop = false;
    } else if (m_want_park) {
        operation = HamlibResult::Park;
        m_want_park = false;
    } else if (m_want_turn && m_answered && m_last_position) {
        // The way round is chosen from where the rotator was read to be; with
        // no reading on this connection it waits for one, never guessing.
        operation = HamlibResult::Turn;
        value = nearest_turn(*m_want_turn, m_min_az, m_max_az, *m_last_position).value_or(*m_want_turn);
        m_want_turn.reset();
    } else if (m_want_poll) {
        operation = HamlibResult::Position;
        m_want_poll = false;
    } else {
        return;
    }
    m_busy = true;
    HamlibWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, operation, value] { worker->execute(operation, value); },
                              Qt::QueuedConnection);
}

void HamlibLink::on_finished(const HamlibResult &result)
{
    if (result.operation == HamlibResult::Open && result.ok) {
        m_opened = true;
        m_answered = false;
        m_min_az = result.min_az;
        m_max_az = result.max_az;
        m_can_stop = result.can_stop;
        m_can_park = result.can_park;
        m_model_name = result.model_name;
        // The state stays as it was (connecting, or the last error) until
        // the rotator has answered; its position is asked first.
        emit status_changed(status());  // the buttons follow what it can do
        m_want_poll = true;
        if (!result.more)
            m_busy = false;
        dispatch();
        return;
    }
    m_busy = false;
    if (!result.ok) {
        // The worker has let the rotator go; a later poll opens it again, so
        // the link comes back by itself.
        m_opened = false;
        m_answered = false;
        m_want_poll = false;
        m_want_turn.reset();
        m_turning_to.reset();
        m_last_position.reset();
        forget_sent();
        m_failures = std::min(m_failures + 1, 4);
        m_reopen_at.setRemainingTime(1000 << (m_failures - 1));
        set_status(LinkStatus::Error, result.error);
        return;
    }
    const bool first_answer = !m_answered;
    m_answered = true;
    m_failures = 0;
    switch (result.operation) {
    case HamlibResult::Turn:
        m_turning_to = result.azimuth;
        set_status(LinkStatus::Moving);
        break;
    case HamlibResult::Position: {
        const double shown = bearing_of(result.azimuth);
        // Moving: on the way to the target sent, or turned since the last
        // reading (by its own controller, say).
        const bool on_the_way = m_turning_to && std::abs(result.azimuth - *m_turning_to) > 1.0;
        if (!on_the_way)
            m_turning_to.reset();
        const bool compared = m_last_position.has_value();
        const bool turned = compared && std::abs(result.azimuth - *m_last_position) > 0.05;
        m_last_position = result.azimuth;
        const bool moving = on_the_way || turned;
        // The reading first: the state that follows is about a live position.
        emit position_reported(shown);
        set_status(moving ? LinkStatus::Moving : LinkStatus::Connected);
        // Parked: two readings in a row at one place (a park survives a
        // lost connection: the controller goes on without us).
        if (m_parking && compared && !moving) {
            m_parking = false;
            emit parked();
        }
        break;
    }
    case HamlibResult::Stop:
        set_status(LinkStatus::Connected);
        break;
    case HamlibResult::Park:
        // Moving until a reading shows where it stopped.
        m_parking = true;
        set_status(LinkStatus::Moving);
        break;
    case HamlibResult::Open:
        break;
    }
    // A target that did not go out (or whose answer was lost) goes now that
    // the rotator has shown it answers, once.
    if (first_answer && result.operation == HamlibResult::Position && !m_halted)
        resend_pending();
    dispatch();
}

} // namespace quarbel
