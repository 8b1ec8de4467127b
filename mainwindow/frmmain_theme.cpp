// The dark and light looks (style sheet, palette, icon sets, logo, separators,
// tool-box arrows, message panel colours, hint colours) and the language switch.
#include "frmmain.h"

#include "autoload1.h"
#include "frmmainform.h"
#include "frmmapbaidu.h"
#include "hintcolours.h"
#include "imagewidget.h"
#include "transparentwidget.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QPalette>
#include <QTranslator>

namespace {

// Everything besides the icon sets that differs between the two looks: the style sheet resource,
// the style given to separator labels and the tab widget, and the logo image.
struct Look {
    const char *sheet;
    const char *separator;
    const char *logo;
};

const Look kDark = {":/qss/dark.css", "background: #303030;", ":/qss/icons/编组.png"};
const Look kLight = {":/qss/light.css", "background: #E4E4E4;", ":/qss/icons/logo.png"};

// The sheet's first rule is "QPalette{background:#RRGGBB;}": the colour sits
// at this position of its head.
constexpr int kPaletteColourAt = 20;

// Converts UTF-8 literals to a QStringList in the given order; the icon code indexes the result in
// step with its button lists.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result << QString::fromUtf8(name);
    return result;
}

} // namespace

void frmMain::initStyle()
{
    Q_INIT_RESOURCE(stylesheets);
    // The filter is installed on the whole application and parented to this window, so Qt deletes
    // it with the window.
    qApp->installEventFilter(new HintColours(this));
    applyStyleSheet(QString::fromUtf8(kDark.sheet));
}

void frmMain::applyStyleSheet(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "style sheet" << resource << "cannot be opened";
        return;
    }
    QByteArray bytes = file.readAll();
    // Only the bytes before the first zero byte become the sheet, so nothing after a NUL reaches
    // the style parser or the palette read.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString sheet = QString::fromLatin1(bytes);
    // Takes seven characters from position 20. "QPalette{background:" is 20 characters long, so a
    // head of "QPalette{background:#303030;}" yields "#303030", which becomes the application
    // palette's base colour.
    qApp->setPalette(QPalette(QColor(sheet.mid(kPaletteColourAt, 7))));
    qApp->setStyleSheet(sheet);
}

void frmMain::switchStyleClicked()
{
    // Any sender other than the dark radio button, including none, selects the light look.
    const bool dark = sender() == ui->radioButton_dark_style;
    const Look &look = dark ? kDark : kLight;
    if (dark)
        applyDarkIcons();
    else
        applyLightIcons();
    darkStyle = dark;

    const QColor black(0, 0, 0, 255);
    const QColor blackShade(0, 0, 0, 127);
    // View 0 in the dark look gets white shades. Views 0, 1 and 3 otherwise get black ones, and
    // any other view, such as 2, keeps its colours.
    const int view = ui->widgetLeftMainUI->currentIndex();
    if (view == 0 && dark)
        messagePanel->setColors(QColor(255, 255, 255, 127), QColor(255, 255, 255, 255));
    else if (view == 0 || view == 1 || view == 3)
        messagePanel->setColors(blackShade, black);

    applyStyleSheet(QString::fromUtf8(look.sheet));
    const QString separator = QString::fromLatin1(look.separator);
    ui->tabWidget->switchStyle(separator);
    ui->labIco->setPixmap(QPixmap(QString::fromUtf8(look.logo)));
    for (QWidget *label : qAsConst(separatorLabels))
        label->setStyleSheet(separator);
    // Re-emitting each tool box's current index reruns whatever is connected to it, so the arrows
    // redraw for the new look without the page changing.
    for (QToolBox *toolBox : {ui->toolBox, ui->toolBox_2, ui->toolBox_3, ui->toolBox_4})
        emit toolBox->currentChanged(toolBox->currentIndex());
    restyleAlerts();
}

void frmMain::setButtonIcon(QAbstractButton *button, const QString &unchecked, const QString &checked)
{
    // Only Selected-mode images: Qt falls back to them in the Normal mode too.
    QIcon icon;
    icon.addFile(unchecked, QSize(16, 16), QIcon::Selected, QIcon::Off);
    icon.addFile(checked, QSize(16, 16), QIcon::Selected, QIcon::On);
    button->setIcon(icon);
}

void frmMain::applyDarkIcons()
{
    applyIconSet(QStringLiteral(":/qss/icons/"),
                 names({"视频监控置备份", "地图健康备份", "数据监控备份", "集群监控备份", "rviz备份"}),
                 names({"视频监控置", "地图健康", "数据监控", "集群监控", "rviz"}), QStringLiteral("未"));
}

void frmMain::applyLightIcons()
{
    applyIconSet(QStringLiteral(":/qss/lighticons/"),
                 names({"视频监控备份", "地图备份", "数据监控备份", "集群监控备份", "rviz备份"}),
                 names({"视频监控", "地图", "数据监控", "集群监控", "rviz"}), QStringLiteral("备份"));
}

void frmMain::applyIconSet(const QString &folder, const QStringList &mainOff, const QStringList &mainOn,
                           const QString &configOffSuffix)
{
    auto path = [&folder](const QString &name) { return folder + name + QStringLiteral(".png"); };

    const QList<QAbstractButton *> top = {ui->btnMain, ui->btnConfig, ui->btnData, ui->btnHelp};
    const QStringList topNames = names({"主界面", "系统设置", "消息反馈", "调试帮助"});
    // Each top button's unchecked image is its name plus a fixed suffix, and its checked image is
    // the bare name.
    for (int i = 0; i < top.size(); ++i)
        setButtonIcon(top[i], path(topNames[i] + QStringLiteral("备份")), path(topNames[i]));

    // The loop is bounded by both lists, so a button beyond the given names keeps its old icon;
    // mainOff is indexed alongside and must be at least as long as mainOn.
    for (int i = 0; i < mainPageButtons.size() && i < mainOn.size(); ++i)
        setButtonIcon(mainPageButtons[i], path(mainOff[i]), path(mainOn[i]));

    const QStringList configNames = names({"基础设置", "连接设置", "功能设置", "数据设置", "其他设置", "参数设置",
                                           "视频设置", "日志设置", "地图设置", "界面设置", "转发设置"});
    for (int i = 0; i < configPageButtons.size() && i < configNames.size(); ++i)
        setButtonIcon(configPageButtons[i], path(configNames[i] + configOffSuffix), path(configNames[i]));

    const std::pair<QLabel *, const char *> statusIcons[] = {
        {ui->uav_control_state_icon, "控制状态"}, {ui->uav_controller_flag_icon, "控制器"},
        {ui->uav_px4_mode_icon, "飞行模式"},      {ui->uav_failsafe_icon, "保护触发"},
        {ui->uav_battery_icon, "电量"},           {ui->uav_px4_connected_icon, "飞控状态"},
        {ui->uav_state_armed_icon, "解锁状态"},   {ui->uav_state_location_icon, "定位源"},
        {ui->uav_state_gps_status_icon, "GPS状态"}, {ui->uav_state_gps_num_icon, "卫星数量"}};
    for (const auto &[label, name] : statusIcons)
        label->setPixmap(QPixmap(path(QString::fromUtf8(name))));
}

void frmMain::switchLanguage()
{
    QString file;
    if (sender() == ui->radioButton)
        file = QStringLiteral(":/qm/zh_CN.qm");
    else if (sender() == ui->radioButton_2)
        file = QStringLiteral(":/qm/en_US.qm");

    // Installed translators stay for the run, so the application owns them.
    auto *translator = new QTranslator(qApp);
    // On success the translator stays installed under qApp. A failed load deletes it and leaves
    // the installed translators as they were; this includes the empty path used when neither
    // language button sent the signal.
    if (translator->load(file) && QCoreApplication::installTranslator(translator))
        qDebug() << "ok";
    else
        delete translator;

    // Texts are redone even when nothing was installed, and each part of the window that builds
    // its own texts is told separately.
    ui->retranslateUi(this);
    webMap->retranslate();
    imageWidget->retranslate();
    for (AutoLoad1 *form : ui->page_8->findChildren<AutoLoad1 *>())
        form->retranslate();
}
