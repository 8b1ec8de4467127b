/*
 * Builds the data page's vehicle tabs on demand and fills their tables from the last records it
 * was handed. addRobot makes an empty page and parks its vehicle type in pageTypes. The event
 * filter catches the page's Show event, and pageShown builds that type's tool box of tables on the
 * first one. updateData and updateRecords keep the newest records in lastRecords but fill only the
 * visible tab, so a hidden tab catches up when it is next shown. Each tab is known by an integer
 * key that maps to its page, tool box and open section, and tabKeys maps each name to a key.
 */
#include "showrobotdata.h"

#include "messagebox.h"
#include "recordtexts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

// This is both the separators' starting style and the value switchStyle compares against to choose
// the dark arrow icons.
static const QString kDarkSeparator = QStringLiteral("background: #303030;");

// Joins three lines (type, topic name and source) with newlines for the help box; the source is
// read as UTF-8 because it may hold non-Latin text.
static QString helpText(const char *type, const char *topic, const char *source)
{
    return QStringList{QStringLiteral("话题类型: ") + QLatin1String(type),
                       QStringLiteral("话 题 名 : ") + QLatin1String(topic),
                       QStringLiteral("话题来源: ") + QString::fromUtf8(source)}
        .join(QLatin1Char('\n'));
}

ShowRobotData::ShowRobotData(QWidget *parent)
    : QTabWidget(parent),
      uavStateRows(RecordTexts::uavStateRows()),
      uavControlStateRows(RecordTexts::uavControlStateRows()),
      ugvStateRows(RecordTexts::ugvStateRows()),
      gimbalStateRows(RecordTexts::gimbalStateRows()),
      visionDiffRows(RecordTexts::visionDiffRows()),
      uavCommandRows(RecordTexts::uavCommandRows()),
      separatorStyle(kDarkSeparator)
{
    // The gimbal and vision texts are shared because both vehicle kinds end their pages with those
    // two sections. Each list runs in the same order as the sections its build method passes, so
    // help text n belongs to section n.
    const QString gimbal = helpText("corvanthel_msgs/GimbalState", "/uav*/gimbal/state",
                                    "gimbal_control模块");
    const QString vision = helpText("corvanthel_msgs/VisionDiff", "/uav*/corvanthel/track",
                                    "gimbal_control模块");
    uavHelpTexts << helpText("corvanthel_msgs/UAVState", "/uav*/corvanthel/state", "uav_control模块")
                 << helpText("corvanthel_msgs/UAVControlState", "/uav*/corvanthel/control_state",
                             "uav_control模块")
                 << helpText("corvanthel_msgs/UAVCommand", "/uav*/corvanthel/command",
                             "uav_control模块")
                 << gimbal << vision;
    ugvHelpTexts << QStringLiteral("ugv_state") << gimbal << vision;
}

ShowRobotData::~ShowRobotData() = default;

// From here on the key, not the name, identifies the tab. The type waits in pageTypes until the
// page is first shown, and the filter installed on the page is what starts that build.
void ShowRobotData::addRobot(int id, int type, const QString &name)
{
    Q_UNUSED(id)
    const int key = nextKey++;
    auto *page = new QWidget(this);
    page->setWindowTitle(name);
    tabPages.insert(key, page);
    tabKeys.insert(name, key);
    pageTypes.insert(key, type);
    page->installEventFilter(this);
    addTab(page, name);
}

// Only Show events of a page matter, and a linear search over tabPages maps the page back to its
// key. The event is still handed to the base filter.
bool ShowRobotData::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        for (auto it = tabPages.cbegin(); it != tabPages.cend(); ++it) {
            if (it.value() == watched) {
                pageShown(it.key());
                break;
            }
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

// True only when the name has a tab and that tab's type has left pageTypes, which pageShown does
// just before building.
bool ShowRobotData::isPageBuilt(const QString &name) const
{
    const auto key = tabKeys.constFind(name);
    return key != tabKeys.cend() && !pageTypes.contains(key.value());
}

// The type is erased before building, so a later Show only refills the tables. A type other than 1
// or 2 is erased too but gets no tables, and fillPage then finds no tool box for it.
void ShowRobotData::pageShown(int key)
{
    QWidget *page = tabPages.value(key);
    const auto unbuilt = pageTypes.find(key);
    if (unbuilt != pageTypes.end()) {
        const int type = unbuilt.value();
        pageTypes.erase(unbuilt);
        if (type == 1)
            buildUavPage(key, page);
        else if (type == 2)
            buildUgvPage(key, page);
    }
    fillFromLastRecords(key);
}

// Finds the record whose name maps to this key and stops at the first match; the default of -1
// never matches because keys start at 0.
void ShowRobotData::fillFromLastRecords(int key)
{
    for (const VehicleRecords &v : qAsConst(lastRecords)) {
        if (tabKeys.value(v.name, -1) == key) {
            fillPage(key, v);
            return;
        }
    }
}

void ShowRobotData::buildUavPage(int key, QWidget *page)
{
    buildPage(key, page,
              {{QT_TR_NOOP("无人机状态"), "uav_state", &uavStateRows},
               {QT_TR_NOOP("无人机控制状态"), "uav_control_state", &uavControlStateRows},
               {QT_TR_NOOP("无人机控制指令"), "uav_command", &uavCommandRows},
               {QT_TR_NOOP("吊舱状态"), "gimbal_state", &gimbalStateRows},
               {QT_TR_NOOP("VisionDiff"), "gimbal_visiondiff", &visionDiffRows}},
              &uavHelpTexts);
}

void ShowRobotData::buildUgvPage(int key, QWidget *page)
{
    buildPage(key, page,
              {{QT_TR_NOOP("无人车状态"), "uav_state", &ugvStateRows},
               {QT_TR_NOOP("吊舱状态"), "gimbal_state", &gimbalStateRows},
               {QT_TR_NOOP("VisionDiff"), "gimbal_visiondiff", &visionDiffRows}},
              &ugvHelpTexts);
}

// Lays one QToolBox over the page and adds one section per entry, each holding a two-column table
// of row names. The first section starts open, so expandedSections starts at 0 and only that
// section gets the down arrow.
void ShowRobotData::buildPage(int key, QWidget *page, const QVector<Section> &sections,
                              const QStringList *helpTexts)
{
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setMargin(0);
    auto *toolBox = new QToolBox(page);
    pageLayout->addWidget(toolBox);
    toolBoxes.insert(key, toolBox);
    expandedSections.insert(key, 0);
    toolBox->layout()->setSpacing(0);

    for (int i = 0; i < sections.size(); ++i) {
        const Section &s = sections.at(i);
        // An empty label between two sections serves as the separator that is styled below.
        if (i > 0) toolBox->layout()->addWidget(new QLabel(toolBox));
        auto *sectionPage = new QWidget(toolBox);
        sectionPage->setProperty("widget", QVariant(QString::fromLatin1(s.property)));
        toolBox->insertItem(-1, sectionPage, QIcon(arrowIcon(i == 0)), tr(s.title));
        auto *sectionLayout = new QVBoxLayout(sectionPage);
        QTableWidget *table = createTable(sectionPage);
        sectionLayout->addWidget(table);
        if (s.rows == &gimbalStateRows)
            setGimbalStateRows(table);
        else if (s.rows == &visionDiffRows)
            setVisionDiffRows(table);
        else
            setRows(table, *s.rows);
    }

    connect(toolBox, &QToolBox::currentChanged, this,
            [this, toolBox, key](int index) { sectionChanged(toolBox, key, index); });

    // Pages are built when first shown: they take the theme in force then.
    for (QLabel *separator : toolBox->findChildren<QLabel *>()) {
        separator->setStyleSheet(separatorStyle);
        separator->setMaximumHeight(6);
    }

    // Counts only headers that carry text (the section titles), so the n-th titled header's help
    // button opens help text n; each lambda captures section by value.
    int section = 0;
    for (QAbstractButton *header : toolBox->findChildren<QAbstractButton *>()) {
        if (header->text().isEmpty()) continue;
        auto *help = new QToolButton(header);
        help->setIcon(QIcon(QStringLiteral(":/images/question.png")));
        help->setFixedSize(20, 20);
        help->setAutoRaise(true);
        help->setToolTip(tr("了解更多"));
        // A layout set on the header button places the help button at its right edge while the
        // title keeps its place.
        auto *headerLayout = new QHBoxLayout(header);
        headerLayout->addSpacing(0);
        headerLayout->addWidget(help, 0, Qt::AlignRight | Qt::AlignVCenter);
        headerLayout->setContentsMargins(1, 1, 10, 1);
        connect(help, &QToolButton::clicked, this,
                [this, helpTexts, section] { showSectionHelp(helpTexts, section); });
        ++section;
    }
}

// Column 0 gets the row names; column 1 stays empty until fillValues writes it.
void ShowRobotData::setRows(QTableWidget *table, const QStringList &rows)
{
    table->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QTableWidgetItem(rows.at(i));
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(i, 0, item);
    }
}

void ShowRobotData::setGimbalStateRows(QTableWidget *table)
{
    setRows(table, gimbalStateRows);
}

void ShowRobotData::setVisionDiffRows(QTableWidget *table)
{
    setRows(table, visionDiffRows);
}

// Tables are read-only and select whole rows; both columns start 250 wide and the last one
// stretches to the table's width.
QTableWidget *ShowRobotData::createTable(QWidget *parent)
{
    auto *table = new QTableWidget(parent);
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr("数据名"), tr("值")});
    table->setColumnWidth(0, 250);
    table->setColumnWidth(1, 250);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->verticalHeader()->setFixedWidth(50);
    return table;
}

// The dark style takes icons from the icons folder and the light style from lighticons; the down
// arrow marks an open section.
QString ShowRobotData::arrowIcon(bool expanded) const
{
    const QString folder = darkStyle ? QStringLiteral(":/qss/icons/") : QStringLiteral(":/qss/lighticons/");
    return folder + (expanded ? QStringLiteral("三角形下.png") : QStringLiteral("三角形.png"));
}

// Turns the previously open section's arrow back before marking the new one, then stores the new
// index for the next change.
void ShowRobotData::sectionChanged(QToolBox *toolBox, int key, int index)
{
    const int old = expandedSections.value(key, 0);
    toolBox->setItemIcon(old, QIcon(arrowIcon(false)));
    toolBox->setItemIcon(index, QIcon(arrowIcon(true)));
    expandedSections.insert(key, index);
}

// value() returns an empty text when the list has fewer entries than there are sections.
void ShowRobotData::showSectionHelp(const QStringList *helpTexts, int section)
{
    showInfoBox(helpTexts->value(section));
}

// Matches on the page's window title, which addRobot set to the name, and removes only the first
// match. deleteLater destroys the page once control returns to the event loop.
void ShowRobotData::removeRobot(const QString &name)
{
    for (auto it = tabPages.cbegin(); it != tabPages.cend(); ++it) {
        if (it.value()->windowTitle() != name) continue;
        const int key = it.key();
        QWidget *page = it.value();
        removeTab(indexOf(page));
        page->deleteLater();
        pageTypes.remove(key);
        toolBoxes.remove(key);
        expandedSections.remove(key);
        tabPages.remove(key);
        // The name may since have been given to a newer tab; drop only our own.
        if (tabKeys.value(name, -1) == key) tabKeys.remove(name);
        return;
    }
}

// Pages built later pick up the style through separatorStyle, while built ones are restyled here.
// Each arrow is chosen again so the current section keeps its down arrow from the new folder.
void ShowRobotData::switchStyle(const QString &style)
{
    darkStyle = style == kDarkSeparator;
    separatorStyle = style;
    for (QToolBox *toolBox : qAsConst(toolBoxes)) {
        for (QLabel *separator : toolBox->findChildren<QLabel *>()) separator->setStyleSheet(style);
        for (int i = 0; i < toolBox->count(); ++i)
            toolBox->setItemIcon(i, QIcon(arrowIcon(i == toolBox->currentIndex())));
    }
}

void ShowRobotData::updateData(QMap<int, Robot *> robots)
{
    updateRecords(vehicleRecords(robots));
}

// tabPages.key returns -1 for a widget it does not hold, and fillFromLastRecords never matches -1.
void ShowRobotData::updateRecords(const VehicleRecordMap &vehicles)
{
    lastRecords = vehicles;
    QWidget *shown = currentWidget();
    if (shown && shown->isVisible()) fillFromLastRecords(tabPages.key(shown, -1));
}

// Tables are taken by position in the order buildPage made the sections: five for a UAV, three for
// a UGV. An unbuilt page has no tool box, and the size checks turn a short page into a no-op.
void ShowRobotData::fillPage(int key, const VehicleRecords &v)
{
    QToolBox *toolBox = toolBoxes.value(key);
    if (!toolBox) return;
    const QList<QTableWidget *> tables = toolBox->findChildren<QTableWidget *>();
    if (v.type == 1 && tables.size() >= 5) {
        fillUavState(tables.at(0), v.uavState);
        fillUavControlState(tables.at(1), v.uavControlState);
        fillUavCommand(tables.at(2), v.uavCommand);
        fillGimbalState(tables.at(3), v.gimbalState);
        fillVisionDiff(tables.at(4), v.visionDiff);
    } else if (v.type == 2 && tables.size() >= 3) {
        fillUgvState(tables.at(0), v.ugvState);
        fillGimbalState(tables.at(1), v.gimbalState);
        fillVisionDiff(tables.at(2), v.visionDiff);
    }
}

// Writes column 1 row by row. A missing value becomes an empty text, and values past the row count
// are dropped.
void ShowRobotData::fillValues(QTableWidget *table, const QStringList &rows, const QStringList &values)
{
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QTableWidgetItem(values.value(i));
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(i, 1, item);
    }
}

// Each fill pairs a section's row list with the texts RecordTexts makes for that message, so the
// two lists must agree in order.
void ShowRobotData::fillUavState(QTableWidget *table, UAVState state)
{
    fillValues(table, uavStateRows, RecordTexts::uavStateTexts(state));
}

void ShowRobotData::fillUavControlState(QTableWidget *table, UAVControlState state)
{
    fillValues(table, uavControlStateRows, RecordTexts::uavControlStateTexts(state));
}

void ShowRobotData::fillUavCommand(QTableWidget *table, UAVCommand command)
{
    fillValues(table, uavCommandRows, RecordTexts::uavCommandTexts(command));
}

void ShowRobotData::fillGimbalState(QTableWidget *table, GimbalState state)
{
    fillValues(table, gimbalStateRows, RecordTexts::gimbalStateTexts(state));
}

void ShowRobotData::fillVisionDiff(QTableWidget *table, VisionDiff diff)
{
    fillValues(table, visionDiffRows, RecordTexts::visionDiffTexts(diff));
}

void ShowRobotData::fillUgvState(QTableWidget *table, UGVState state)
{
    fillValues(table, ugvStateRows, RecordTexts::ugvStateTexts(state));
}
