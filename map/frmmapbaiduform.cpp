/*
 * Builds the map form's widget tree in code and sets its texts. setupUi must run once on the form
 * before any member pointer is used. It places the map container on the left, the hidden download
 * panel on the right and the control row beneath, then calls retranslateUi. retranslateUi only
 * renames widgets. The combo entries are created empty, by count, in setupUi and given their texts
 * there, so each text list must match its combo's count and order, which frmMapBaiDu reads by
 * index.
 */
#include "frmmapbaiduform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QWidget>

namespace {

// Creates count empty items whose texts retranslateUi later sets by index. These counts fix how
// many entries each combo has.
QComboBox *comboWithItems(QWidget *parent, const char *name, int count)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (int i = 0; i < count; ++i)
        box->addItem(QString());
    return box;
}

// Returns the same pointer, so a widget can be created, named and stored in one expression.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// Stops at the shorter of the two: extra texts are dropped, and extra items keep their current
// text.
void setItemTexts(QComboBox *box, const QStringList &texts)
{
    for (int i = 0; i < texts.size() && i < box->count(); ++i)
        box->setItemText(i, texts.at(i));
}

// Uses the "frmMapBaiDu" context, the same as frmMapBaiDu's own tr, so that class's text
// comparisons match these items.
QString tr(const char *text)
{
    return QCoreApplication::translate("frmMapBaiDu", text);
}

} // namespace

void frmMapBaiDuForm::setupUi(QWidget *form)
{
    // A form that already has a name keeps it.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("frmMapBaiDu"));
    form->resize(812, 721);

    // Only gridLayout_5 is given the form directly. The inner layouts are parented when they are
    // added to another layout.
    gridLayout_5 = named(new QGridLayout(form), "gridLayout_5");
    gridLayout_4 = named(new QGridLayout(), "gridLayout_4");
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    gridLayout_2 = named(new QGridLayout(), "gridLayout_2");

    widget = named(new QWidget(form), "widget");
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout = named(new QGridLayout(widget), "gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The map container sits in row 1, column 0, and is set to expand in both directions.
    gridLayout_2->addWidget(widget, 1, 0);
    horizontalLayout_2->addLayout(gridLayout_2, 0);

    widgetRight = named(new QWidget(form), "widgetRight");
    widgetRight->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    widgetRight->setFocusPolicy(Qt::NoFocus);
    gridLayout_3 = named(new QGridLayout(widgetRight), "gridLayout_3");
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    label = named(new QLabel(widgetRight), "label");
    gridLayout_3->addWidget(label, 0, 0, 1, 2);
    labType = named(new QLabel(widgetRight), "labType");
    gridLayout_3->addWidget(labType, 1, 0);
    // Four mode entries, in the order loadMap's mode index expects.
    cboxType = comboWithItems(widgetRight, "cboxType", 4);
    gridLayout_3->addWidget(cboxType, 1, 1);
    verticalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Row 2 stays empty, and the spacer fills row 3 across both columns.
    gridLayout_3->addItem(verticalSpacer, 3, 0, 1, 2);
    label_2 = named(new QLabel(widgetRight), "label_2");
    gridLayout_3->addWidget(label_2, 4, 0, 1, 2);
    tableWidget = named(new QTableWidget(widgetRight), "tableWidget");
    gridLayout_3->addWidget(tableWidget, 5, 0, 1, 2);
    labDownType = named(new QLabel(widgetRight), "labDownType");
    gridLayout_3->addWidget(labDownType, 6, 0);
    cboxDownType = comboWithItems(widgetRight, "cboxDownType", 3);
    gridLayout_3->addWidget(cboxDownType, 6, 1);
    labMapArea = named(new QLabel(widgetRight), "labMapArea");
    gridLayout_3->addWidget(labMapArea, 7, 0);
    // Three area choices, whose texts onLoadBtnClicked compares against.
    cboxMapArea = comboWithItems(widgetRight, "cboxMapArea", 3);
    gridLayout_3->addWidget(cboxMapArea, 7, 1);
    labCityName = named(new QLabel(widgetRight), "labCityName");
    gridLayout_3->addWidget(labCityName, 8, 0);
    // Fourteen preset region names. The combo is editable, so any name can be typed.
    cboxCityName = comboWithItems(widgetRight, "cboxCityName", 14);
    cboxCityName->setEditable(true);
    gridLayout_3->addWidget(cboxCityName, 8, 1);
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    btnLoad = named(new QPushButton(widgetRight), "btnLoad");
    btnSelectAll = named(new QPushButton(widgetRight), "btnSelectAll");
    btnSelectNone = named(new QPushButton(widgetRight), "btnSelectNone");
    horizontalLayout->addWidget(btnLoad);
    horizontalLayout->addWidget(btnSelectAll);
    horizontalLayout->addWidget(btnSelectNone);
    gridLayout_3->addLayout(horizontalLayout, 9, 0, 1, 2);
    labPath = named(new QLabel(widgetRight), "labPath");
    gridLayout_3->addWidget(labPath, 10, 0);
    txtPath = named(new QLineEdit(widgetRight), "txtPath");
    gridLayout_3->addWidget(txtPath, 10, 1);
    labTip = named(new QLabel(widgetRight), "labTip");
    gridLayout_3->addWidget(labTip, 11, 0);
    txtTip = named(new QLineEdit(widgetRight), "txtTip");
    // Disabled, so the tip field only displays progress and times.
    txtTip->setEnabled(false);
    gridLayout_3->addWidget(txtTip, 11, 1);
    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    btnPath = named(new QPushButton(widgetRight), "btnPath");
    btnDown = named(new QPushButton(widgetRight), "btnDown");
    btnStop = named(new QPushButton(widgetRight), "btnStop");
    horizontalLayout_3->addWidget(btnPath);
    horizontalLayout_3->addWidget(btnDown);
    horizontalLayout_3->addWidget(btnStop);
    gridLayout_3->addLayout(horizontalLayout_3, 12, 0, 1, 2);
    horizontalLayout_2->addWidget(widgetRight);

    // The map and panel row spans all six columns above the control row.
    gridLayout_4->addLayout(horizontalLayout_2, 0, 0, 1, 6);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The spacer pushes the controls to the right edge.
    gridLayout_4->addItem(horizontalSpacer, 1, 0);
    labMap = named(new QLabel(form), "labMap");
    gridLayout_4->addWidget(labMap, 1, 1);
    // Two entries: online at index 0, offline at index 1.
    cboxMap = comboWithItems(form, "cboxMap", 2);
    gridLayout_4->addWidget(cboxMap, 1, 2);
    refreshAllRobotsPositonBtn = named(new QPushButton(form), "refreshAllRobotsPositonBtn");
    gridLayout_4->addWidget(refreshAllRobotsPositonBtn, 1, 3);
    btnClear = named(new QPushButton(form), "btnClear");
    gridLayout_4->addWidget(btnClear, 1, 4);
    mapDownloadsBtn = named(new QPushButton(form), "mapDownloadsBtn");
    gridLayout_4->addWidget(mapDownloadsBtn, 1, 5);
    gridLayout_5->addLayout(gridLayout_4, 0, 0);

    retranslateUi(form);
    // Slots named on_<object>_<signal> on the form get connected automatically.
    QMetaObject::connectSlotsByName(form);
}

void frmMapBaiDuForm::retranslateUi(QWidget *form)
{
    form->setWindowTitle(tr("Form"));
    label->setText(tr("地图显示"));
    labType->setText(tr("模式"));
    // The mode order must match the index 3 test in loadMap.
    setItemTexts(cboxType, {tr("普通模式"), tr("地球模式"), tr("三维模式"), tr("地铁模式")});
    label_2->setText(tr("瓦片下载"));
    labDownType->setText(tr("类型"));
    // The layer order must match tileDirs and the layer numbers passed to MapDownload.
    setItemTexts(cboxDownType, {tr("街道图"), tr("卫星图"), tr("路网图")});
    labMapArea->setText(tr("区域"));
    setItemTexts(cboxMapArea, {tr("可视区域"), tr("行政区域"), tr("框选区域")});
    labCityName->setText(tr("行政"));
    setItemTexts(cboxCityName,
                 {tr("上海市"), tr("金门"), tr("闵行区"), tr("上海市徐汇区"), tr("上海市长宁区"), tr("上海浦东"),
                  tr("北京市"), tr("北京市海淀区"), tr("北京市朝阳区"), tr("江西省"), tr("江西省吉安市"),
                  tr("江西省泰和县"), tr("泰和县"), tr("江西泰和")});
    btnLoad->setText(tr("加载"));
    btnSelectAll->setText(tr("全选"));
    btnSelectNone->setText(tr("全不选"));
    labPath->setText(tr("目录"));
    labTip->setText(tr("提示"));
    txtTip->setText(tr("等待下载..."));
    btnPath->setText(tr("目录"));
    btnDown->setText(tr("下载"));
    btnStop->setText(tr("停止"));
    labMap->setText(tr("地图"));
    // Index 1 is the offline entry that loadMap and onLoadBtnClicked test for.
    setItemTexts(cboxMap, {tr("在线地图"), tr("离线地图")});
    refreshAllRobotsPositonBtn->setText(tr("更新位置"));
    btnClear->setText(tr("清除覆盖物"));
    mapDownloadsBtn->setText(tr("地图下载"));
}
