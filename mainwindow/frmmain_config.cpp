// The settings file: applied at start through the form's own fields and
// buttons, so every setting goes through the handlers the operator uses, and
// written back whenever a setting changes and at exit.
#include "frmmain.h"

#include "autoload1.h"
#include "frmmainform.h"
#include "groundstation.h"
#include "inputrules.h"
#include "joystick.h"
#include "joysticklimits.h"
#include "messagebox.h"
#include "rcommunicationbridge.h"
#include "robot.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QSpacerItem>
#include <QTimer>

namespace {

// How often the form is compared with the file; a change is written at the
// next tick, so a crash loses at most this much of the operator's work.
constexpr int kConfigWatchMs = 1000;

bool sameSettings(const StationConfig &a, const StationConfig &b)
{
    auto sameRobots = [&] {
        if (a.robots.size() != b.robots.size())
            return false;
        for (int i = 0; i < a.robots.size(); ++i) {
            const StationConfig::Robot &x = a.robots[i];
            const StationConfig::Robot &y = b.robots[i];
            if (x.id != y.id || x.ip != y.ip || x.type != y.type || x.name != y.name || x.url != y.url)
                return false;
        }
        return true;
    };
    auto sameAutoload = [&] {
        if (a.autoload.size() != b.autoload.size())
            return false;
        for (int i = 0; i < a.autoload.size(); ++i) {
            const StationConfig::AutoLoad &x = a.autoload[i];
            const StationConfig::AutoLoad &y = b.autoload[i];
            if (x.isGenerateBtn != y.isGenerateBtn || x.name != y.name || x.cmd != y.cmd || x.sendMode != y.sendMode)
                return false;
        }
        return true;
    };
    return sameRobots() && a.autoConnect == b.autoConnect && a.swarmSimulation == b.swarmSimulation
           && a.swarmNum == b.swarmNum && a.swarmName == b.swarmName && a.swarmSize == b.swarmSize
           && a.swarmLocationSource == b.swarmLocationSource && a.gimbalSendTcpUdp == b.gimbalSendTcpUdp
           && a.rvizUrl == b.rvizUrl && a.maxVx == b.maxVx && a.maxVy == b.maxVy && a.maxVz == b.maxVz
           && a.maxYaw == b.maxYaw && sameAutoload() && a.style == b.style;
}

// Takes the texts of the message boxes opened while it lives in place of
// showing them; a question is answered no, so that nothing is done on the
// file's behalf that asks the operator first.
class CollectedBoxes
{
public:
    explicit CollectedBoxes(QStringList &into)
    {
        previous = setMessageBoxHook([&into](MessageBoxKind kind, const QString &text) {
            into << text;
            return kind == MessageBoxKind::Question || kind == MessageBoxKind::Warning ? QMessageBox::No : QMessageBox::Yes;
        });
    }
    ~CollectedBoxes() { setMessageBoxHook(previous); }
    CollectedBoxes(const CollectedBoxes &) = delete;
    CollectedBoxes &operator=(const CollectedBoxes &) = delete;

private:
    MessageBoxHook previous;
};

} // namespace

void frmMain::connectStyleAndConfig()
{
    for (QAbstractButton *button : {ui->radioButton_dark_style, ui->radioButton_light_style})
        connect(button, SIGNAL(clicked()), this, SLOT(switchStyleClicked()));
    for (QAbstractButton *button : {ui->radioButton, ui->radioButton_2})
        connect(button, SIGNAL(clicked()), this, SLOT(switchLanguage()));
}

AutoLoad1 *frmMain::addUserCommandForm()
{
    auto *form = new AutoLoad1;
    QLayoutItem *spacer = ui->verticalLayout_34->takeAt(ui->verticalLayout_34->count() - 1);
    ui->verticalLayout_34->addWidget(form);
    if (spacer)
        ui->verticalLayout_34->addItem(spacer);
    connect(form, SIGNAL(generateButton(QPushButton *)), this, SLOT(generateButton(QPushButton *)));
    return form;
}

void frmMain::loadConfig(const StationConfig::LoadResult &loaded)
{
    const QString path = StationConfig::defaultPath();
    const StationConfig &config = loaded.config;
    QStringList problems = loaded.problems;
    tcpConnectionLimit = config.maxTcpConnections;
    {
        // What the pressed buttons would say one box at a time goes into the
        // one list, shown once the whole file has been applied.
        const CollectedBoxes collected(problems);
        applyConfig(config, problems);
    }
    // Keys the file named for vehicles that were then refused lose their
    // expected address with them.
    for (const StationConfig::Robot &entry : config.robots) {
        const int key = InputRules::vehicleKey(entry.name);
        if (key != 0 && !groundStation->robots.contains(key))
            groundStation->receiver->clearExpectedSource(key);
    }
    showJoystickLimits();

    // A damaged file is kept aside for the operator and written again from
    // the form at once, keeping every key the form does not own: a crash
    // before the next save must not lose what was read.
    QString copy;
    if (!problems.isEmpty()) {
        copy = QFileInfo(path).isFile() ? StationConfig::keepDamagedCopy(path) : QString();
        QString text = tr("配置文件 %1 中有无效内容，已跳过：\n%2").arg(path, problems.join(QLatin1Char('\n')));
        if (!copy.isEmpty())
            text += tr("\n原文件已另存为 %1").arg(copy);
        qWarning().noquote() << text;
        reportStation(1, tr("配置文件中有 %1 处无效内容，已跳过").arg(problems.size()));
        // From the event loop, with receiving under way, never before it; it
        // opens on its own, so it blocks nothing.
        QTimer::singleShot(0, this, [this, text] { showNonModalBox(MessageBoxKind::Error, text, this); });
    }

    // From here on the form is the configuration: keep the file in step.
    savedConfig = configFromForm();
    unreadAtStart = {loaded.unreadKeys, savedConfig};
    configWatchTimer = new QTimer(this);
    connect(configWatchTimer, &QTimer::timeout, this, &frmMain::saveConfigIfChanged);
    configWatchTimer->start(kConfigWatchMs);
    if (!copy.isEmpty())
        saveConfig();
}

void frmMain::applyConfig(const StationConfig &config, QStringList &problems)
{
    for (int i = 0; i < config.robots.size(); ++i) {
        const StationConfig::Robot &entry = config.robots[i];
        // The address field's validator does not see texts put in by code.
        if (!InputRules::isVehicleIp(entry.ip)) {
            problems << tr("车辆 %1 的地址无效：%2").arg(entry.name, entry.ip);
            continue;
        }
        ui->lineEdit_ip->setText(entry.ip);
        ui->lineEdit_name->setText(entry.name);
        emit ui->btnAddRobot->clicked();
        // The URL belongs to the vehicle this entry registered, not to
        // whichever vehicle a damaged id happens to name.
        Robot *robot = groundStation->robots.value(entry.id);
        if (robot && robot->getName() == entry.name)
            robot->setUrl(entry.url);
        if (entry.type == QLatin1String("UAV"))
            emit ui->comboBox_mode->currentIndexChanged(int(0));
        if (i == 0) {
            ui->video_url_lineEdit->setText(entry.url);
            ui->comboBox_robot->setCurrentIndex(0);
        }
    }
    if (config.autoConnect) {
        ui->auto_connect_checkBox->click();
        ui->select_all_id_checkbox->click();
        ui->btnReconnect->click();
    }

    (config.swarmSimulation ? ui->swarm_mode1_btn : ui->swarm_mode2_btn)->click();
    ui->swarm_num_lineEdit->setText(config.swarmNum);
    ui->tbtnConfig3->click();
    ui->tbtnConfig1->click();
    ui->tbtnMain1->click();
    const QStringList members = config.swarmName.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (QCheckBox *box : ui->page_swarm->findChildren<QCheckBox *>()) {
        if (members.contains(box->text()))
            box->setChecked(true);
    }
    ui->swarm_size_text->setText(config.swarmSize);
    if (config.swarmLocationSource < ui->swarm_location_source_comboBox->count())
        ui->swarm_location_source_comboBox->setCurrentIndex(config.swarmLocationSource);
    else
        problems << tr("配置项 Swarm Control/swarm_location_source 无效：%1").arg(config.swarmLocationSource);

    (config.gimbalSendTcpUdp ? ui->gimbal_send_tcpudp : ui->gimbal_send_rosmsg)->click();
    ui->rviz_file_url->setText(config.rvizUrl);

    // A limit the file does not hold keeps the joystick's own default.
    const std::pair<const std::optional<QString> *, std::pair<QLineEdit *, QAbstractButton *>> limits[] = {
        {&config.maxVx, {ui->Max_Vx_Text, ui->Max_Vx_Ok_Btn}},
        {&config.maxVy, {ui->Max_Vy_Text, ui->Max_Vy_Ok_Btn}},
        {&config.maxVz, {ui->Max_Vz_Text, ui->Max_Vz_Ok_Btn}},
        {&config.maxYaw, {ui->Max_Vyaw_Text, ui->Max_Vyaw_Ok_Btn}}};
    for (const auto &[value, widgets] : limits) {
        if (*value)
            widgets.first->setText(**value);
    }
    for (const auto &[value, widgets] : limits) {
        if (*value)
            emit widgets.second->clicked();
    }

    for (const StationConfig::AutoLoad &entry : config.autoload)
        addUserCommandForm()->setConfig(entry.name, entry.cmd, entry.isGenerateBtn, entry.sendMode);

    if (config.style == QLatin1String("Light"))
        ui->radioButton_light_style->click();

    ui->gimbal_send_tcpudp->setEnabled(false);
    ui->gimbal_send_rosmsg->click();
}

void frmMain::showJoystickLimits()
{
    const std::tuple<QLabel *, JoystickAxis, double> rows[] = {
        {ui->Current_Vx, JoystickAxis::Vx, joystick->maxVx},
        {ui->Current_Vy, JoystickAxis::Vy, joystick->maxVy},
        {ui->Current_Vz, JoystickAxis::Vz, joystick->maxVz},
        {ui->Current_Vyaw, JoystickAxis::YawRate, joystick->maxYawRate}};
    for (const auto &[label, axis, limit] : rows)
        label->setText(joystickLimitLabel(axis, limit));
}

StationConfig frmMain::configFromForm() const
{
    StationConfig config;
    config.maxTcpConnections = tcpConnectionLimit;
    if (groundStation) {
        const QMap<int, Robot *> robots = groundStation->robots;
        for (Robot *robot : robots) {
            StationConfig::Robot entry;
            entry.id = robot->getId();
            entry.ip = robot->getIp();
            entry.type = robot->getType() == Robot::UAVType ? QStringLiteral("UAV") : QStringLiteral("UGV");
            entry.name = robot->getName();
            entry.url = robot->getUrl();
            config.robots << entry;
        }
    }
    config.autoConnect = ui->auto_connect_checkBox->isChecked();

    config.swarmSimulation = ui->swarm_mode1_btn->isChecked();
    config.swarmNum = ui->swarm_num_lineEdit->text();
    for (QCheckBox *box : ui->page_swarm->findChildren<QCheckBox *>()) {
        if (box->isChecked())
            config.swarmName += box->text() + QLatin1Char('-');
    }
    config.swarmSize = ui->swarm_size_text->text();
    config.swarmLocationSource = ui->swarm_location_source_comboBox->currentIndex();

    config.gimbalSendTcpUdp = ui->gimbal_send_tcpudp->isChecked();
    config.rvizUrl = ui->rviz_file_url->text();

    config.maxVx = StationConfig::limitText(joystick->maxVx);
    config.maxVy = StationConfig::limitText(joystick->maxVy);
    config.maxVz = StationConfig::limitText(joystick->maxVz);
    config.maxYaw = StationConfig::limitText(joystick->maxYawRate);

    for (AutoLoad1 *form : ui->scrollAreaWidgetContents_2->findChildren<AutoLoad1 *>())
        config.autoload << StationConfig::AutoLoad{form->isGenerateBtn(), form->getName(), form->getCmd(), form->getSendMode()};

    config.style = ui->radioButton_dark_style->isChecked() ? QStringLiteral("Dark") : QStringLiteral("Light");
    return config;
}

void frmMain::saveConfig()
{
    // Until the file has been applied the form holds only defaults: writing
    // them would wipe the operator's settings.
    if (!configWatchTimer)
        return;
    const QString path = StationConfig::defaultPath();
    const StationConfig config = configFromForm();
    QString error;
    // Settings writes merge into the file there; lines the reader cannot take
    // in as they stand make such a write fail or keep the damage: that file is
    // kept aside for the operator and written again with every line on its own.
    bool saved = false;
    if (!StationConfig::needsRepair(path))
        saved = config.save(path, &error, &unreadAtStart);
    else if (StationConfig::keepDamagedCopy(path).isEmpty())
        error = tr("配置文件保存失败：无法另存原文件为 %1").arg(StationConfig::damagedCopyPath(path));
    else
        saved = config.saveOverDamaged(path, &error, &unreadAtStart);
    if (saved) {
        savedConfig = config;
        saveFailureReported = false;
        return;
    }
    qWarning().noquote() << error;
    // Once per failure run. The save comes from the watch timer or from
    // closing, never from a click: its box must not block either.
    if (!saveFailureReported) {
        saveFailureReported = true;
        showNonModalBox(MessageBoxKind::Error, error, this);
    }
}

void frmMain::saveConfigIfChanged()
{
    if (!sameSettings(configFromForm(), savedConfig))
        saveConfig();
}
