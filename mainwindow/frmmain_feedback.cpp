// Records shown as they arrive: vehicle text messages in the feedback list,
// the floating panel and toasts; parameter sets; swarm and command echoes.
#include "frmmain.h"

#include "frmlinestyle.h"
#include "frmmainform.h"
#include "groundstation.h"
#include "legibility.h"
#include "messagebox.h"
#include "robot.h"
#include "toast.h"
#include "transparentwidget.h"
#include "uavparamui.h"

#include <QDateTime>
#include <QDebug>
#include <QListWidgetItem>
#include <QTimer>

namespace {

// Upper bound on the feedback list; appendFeedback removes items from the top before each add, so
// with 100 lines present the oldest goes and the new one makes 100 again.
constexpr int kFeedbackLines = 100;
// Each line keeps its level's own colour, so that after a change of look it
// can be drawn in the shade that reads on the new background.
constexpr int kLevelColourRole = Qt::UserRole + 1;
// Index of the feedback page in the stacked widget; while that page is showing, new lines do not
// mark the data button.
constexpr int kFeedbackPage = 2;
// Module number whose parameter set also carries the geofence, which showParamSettings passes on
// to the plane map.
constexpr uint8_t kControlModule = 1;

// Style for the single live toast: white 15 px text on a translucent black box with rounded
// corners.
const QString kToastStyle = QStringLiteral(
    "QLabel{    color:#FFFFFF;    font:15px;    font-weight:500;    background-color:rgba(0,0,0,90);    padding:3px;    border-radius:5;}");

} // namespace

void frmMain::showTextInfo(int id, TextInfo info)
{
    // Registration is looked up once and given to both the fold and the line text, so the two
    // agree on how the vehicle is named.
    const bool registered = registeredRobot(id) != nullptr;
    if (!feedbackFold.admit(id, registered, FeedbackFold::Clock::now())) {
        // Held back: counted for the summary line, and an ERROR still marks the page.
        highlightFeedbackButton(info.level);
        scheduleReceiveWarnings();
        return;
    }
    appendFeedback(feedbackLine(id, info, registered), info.level);
}

// The timer is made on first use and parented to the window, and it is single-shot. It is started
// only when idle, so a burst of held lines does not keep pushing its firing time later.
void frmMain::scheduleReceiveWarnings()
{
    if (!receiveWarningTimer) {
        receiveWarningTimer = new QTimer(this);
        receiveWarningTimer->setSingleShot(true);
        connect(receiveWarningTimer, &QTimer::timeout, this, &frmMain::showReceiveWarnings);
    }
    // Warnings noted until it fires (a whole report of the bridge) go into one line.
    if (!receiveWarningTimer->isActive())
        receiveWarningTimer->start(static_cast<int>(receiveWarnings.wait(ReceiveWarnings::Clock::now()).count()));
}

// The wait is computed again when the timer fires: if receiveWarnings still asks for time, the
// timer restarts with what remains instead of reporting early.
void frmMain::showReceiveWarnings()
{
    const auto now = ReceiveWarnings::Clock::now();
    const auto wait = receiveWarnings.wait(now);
    if (wait.count() > 0) {
        receiveWarningTimer->start(static_cast<int>(wait.count()));
        return;
    }
    // takeFolded empties the fold. With nothing folded, an empty text is passed so the line is
    // built from the receive warnings alone, and vehicleLabel turns each key into a name.
    const QVector<FeedbackFold::Folded> folded = feedbackFold.takeFolded();
    const QString line = receiveWarnings.takeLine(folded.isEmpty() ? QString() : FeedbackFold::reportText(folded),
                                                  [this](int key) { return vehicleLabel(key); }, now);
    // Nothing noted since the last report gives no line at all.
    if (line.isEmpty())
        return;
    qDebug().noquote() << line;
    // Goes to the debug log and, at level 1, through appendFeedback like any other line.
    reportStation(1, line);
}

void frmMain::highlightFeedbackButton(int level)
{
    // Only levels 2 and 3 mark the button. The style is set only when it differs, so repeated
    // alerts leave the button alone.
    if ((level != 2 && level != 3) || ui->stackedWidget->currentIndex() == kFeedbackPage)
        return;
    const QString highlight = feedbackAlertStyle();
    if (ui->btnData->styleSheet() != highlight)
        ui->btnData->setStyleSheet(highlight);
}

QString frmMain::vehicleLabel(int key) const
{
    if (const Robot *robot = registeredRobot(key))
        return robot->getName();
    // Unknown keys read as "Node" plus the number with the unregistered tag, e.g. key 7 gives
    // "Node7" followed by it.
    return QStringLiteral("Node%1").arg(key) + tr("(未注册)");
}

void frmMain::showFileError(const QString &path, const QString &reason)
{
    // File errors are always shown at level 2.
    appendFeedback(fileErrorLine(path, reason, QDateTime::currentDateTime()), 2);
}

void frmMain::reportStation(int level, const QString &text)
{
    appendFeedback(stationLine(level, text, QDateTime::currentDateTime()), level);
}

void frmMain::appendFeedback(const QString &line, int level)
{
    QListWidget *list = ui->text_info_list;
    // Removes from the oldest end until there is room for one more line.
    while (list->count() >= kFeedbackLines)
        delete list->takeItem(0);

    const QColor color = textLevelColor(level);
    auto *item = new QListWidgetItem(line);
    // The raw level colour is stored and only the foreground is adjusted against the list's Base
    // colour; restyleAlerts later recomputes from the stored value.
    item->setData(kLevelColourRole, color);
    item->setForeground(Legibility::readableOn(color, list->palette().color(QPalette::Base)));
    list->addItem(item);
    list->scrollToBottom();
    messagePanel->addMessage(color, line);

    highlightFeedbackButton(level);
    // One toast window at a time carrying the latest line, and a few lines a
    // second at most: a flood must not stack windows over the operator's view.
    if (!toastThrottle.allow(ToastThrottle::Clock::now()))
        return;
    // A toast already on screen takes the new text; a new one is made only while liveToast is
    // null.
    if (liveToast) {
        liveToast->replaceText(line);
    } else {
        liveToast = new Toast(this, line, 6, 6, kToastStyle);
        liveToast->showAnimation();
    }
}

QString frmMain::feedbackAlertStyle() const
{
    const QColor yellow(Qt::yellow);
    const QColor shade = Legibility::readableOn(yellow, ui->btnData->palette().color(QPalette::Button));
    // Plain yellow when it reads on the button background, otherwise the readable shade by its
    // colour name.
    return shade == yellow ? QStringLiteral("color:yellow;") : QStringLiteral("color:%1;").arg(shade.name());
}

void frmMain::restyleAlerts()
{
    QListWidget *list = ui->text_info_list;
    const QColor base = list->palette().color(QPalette::Base);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        item->setForeground(Legibility::readableOn(item->data(kLevelColourRole).value<QColor>(), base));
    }
    // A button still on dataButtonStyle shows no alert and is left as it is; only a marked button
    // gets the highlight recomputed for the new look.
    if (ui->btnData->styleSheet() != dataButtonStyle)
        ui->btnData->setStyleSheet(feedbackAlertStyle());
    for (UAVParamUI *page : ui->toolBox_4->findChildren<UAVParamUI *>())
        page->restyleEditedValues();
}

void frmMain::showParamSettings(int id, ParamSettings params)
{
    // The hub keeps the set in its vehicle, whichever is current; only the
    // current vehicle's pages and fence show it now.
    if (!currentRobot || currentRobot->getId() != id)
        return;

    const QList<UAVParamUI *> pages = ui->toolBox_4->findChildren<UAVParamUI *>();
    // Only the first page with a matching module is updated; the break stops at it.
    for (UAVParamUI *page : pages) {
        if (page->module() == params.module) {
            page->updateParamSettings(params);
            break;
        }
    }
    if (params.module == kControlModule) {
        const GeoFence fence = geoFenceFromParams(params);
        // The fence is stored on the map under this vehicle's id by its two corners.
        planeMap->setGeoFence(id, fence.topLeft, fence.bottomRight);
    }
}

void frmMain::showSwarmCommand(SwarmCommand cmd)
{
    // Swarm echoes are shown only while the swarm page button is visible.
    if (ui->tbtnMain4->isHidden())
        return;
    const SwarmEchoTexts texts = swarmEchoTexts(cmd);
    ui->current_swarm_num_value->setText(texts.number);
    ui->current_swarm_location_source_value->setText(texts.locationSource);
    ui->current_swarm_CMD_value->setText(texts.command);
    ui->current_swarm_position_value->setText(texts.position);
    ui->current_swarm_size_value->setText(texts.size);
    ui->current_swarm_shape_value->setText(texts.shape);
}

void frmMain::showUAVCommand(int id, UAVCommand cmd)
{
    // The map target is set for any registered vehicle, but the reference labels only for the
    // current one, so both a current vehicle and a registered id are needed.
    if (!currentRobot)
        return;
    Robot *robot = registeredRobot(id);
    if (!robot)
        return;
    const QPointF target = echoTargetPoint(cmd, robot->getUAVState());
    planeMap->setTargetPoint(id, target.x(), target.y());
    if (currentRobot->getId() != id)
        return;
    // Positions first, then velocities, each shown with two decimals, e.g. 3.14159 as "3.14".
    const QList<QPair<QLabel *, float>> references = {
        {ui->label_x_ref, cmd.position_ref[0]}, {ui->label_y_ref, cmd.position_ref[1]}, {ui->label_z_ref, cmd.position_ref[2]},
        {ui->label_vx_ref, cmd.velocity_ref[0]}, {ui->label_vy_ref, cmd.velocity_ref[1]}, {ui->label_vz_ref, cmd.velocity_ref[2]}};
    for (const auto &reference : references)
        reference.first->setText(QString::number(reference.second, 'f', 2));
}

bool frmMain::confirmWarning(const QString &text)
{
    // Only Yes counts as confirmation; any other answer, closing the box included, gives false.
    return showWarningQuestion(text) == QMessageBox::Yes;
}
