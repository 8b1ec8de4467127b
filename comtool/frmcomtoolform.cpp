/*
 * Builds the serial tool's widget tree in code and gives it its texts. setupUi creates every
 * widget as a child of the passed widget, stores the pointers in the form's public members and
 * nests the layouts: a grid holding a form layout whose single row puts a settings column on the
 * left and the receive box on the right. The column stacks the serial settings with the open
 * button above the forwarding settings with the forward, load and clear buttons. setupUi must run
 * before any member is used.
 */
#include "frmcomtoolform.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {
// A label row: label at stretch 1, its field at stretch 2.
template <class Field>
QHBoxLayout *labelRow(QWidget *parent, const char *layoutName, QLabel *&label, const char *labelName, Field *&field,
                      const char *fieldName)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QString::fromLatin1(layoutName));
    // Label and field are parented to the form widget, not to the row, and handed back through the
    // reference arguments so the caller's members point at them.
    label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(labelName));
    field = new Field(parent);
    field->setObjectName(QString::fromLatin1(fieldName));
    row->addWidget(label, 1);
    row->addWidget(field, 2);
    return row;
}

QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}  // namespace

void frmComToolForm::setupUi(QWidget *frmComTool)
{
    if (frmComTool->objectName().isEmpty()) frmComTool->setObjectName(QStringLiteral("frmComTool"));
    frmComTool->resize(885, 620);

    gridLayout = new QGridLayout(frmComTool);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    formLayout = new QFormLayout;
    formLayout->setObjectName(QStringLiteral("formLayout"));
    verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout = labelRow(frmComTool, "horizontalLayout", label, "label", serial_port_number_comboBox,
                                "serial_port_number_comboBox");
    horizontalLayout_2 = labelRow(frmComTool, "horizontalLayout_2", label_2, "label_2", baud_rate_comboBox, "baud_rate_comboBox");
    horizontalLayout_3 = labelRow(frmComTool, "horizontalLayout_3", label_3, "label_3", data_bits_comboBox, "data_bits_comboBox");
    horizontalLayout_5 = labelRow(frmComTool, "horizontalLayout_5", label_5, "label_5", check_bit_comboBox, "check_bit_comboBox");
    horizontalLayout_4 = labelRow(frmComTool, "horizontalLayout_4", label_4, "label_4", stop_bit_comboBox, "stop_bit_comboBox");
    horizontalLayout_6 = labelRow(frmComTool, "horizontalLayout_6", label_6, "label_6", flow_control_comboBox,
                                  "flow_control_comboBox");
    // Rows stack in this order, so the check-bit row (suffix 5) sits above the stop-bit row
    // (suffix 4).
    for (QHBoxLayout *row : {horizontalLayout, horizontalLayout_2, horizontalLayout_3, horizontalLayout_5,
                             horizontalLayout_4, horizontalLayout_6})
        verticalLayout->addLayout(row);
    open_serial_port_btn = button(frmComTool, "open_serial_port_btn");
    verticalLayout->addWidget(open_serial_port_btn);
    // The expanding spacer takes the spare height at the bottom of this group, keeping the rows
    // and the open button packed at its top.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);
    verticalLayout_3->addLayout(verticalLayout);

    verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    horizontalLayout_9 = labelRow(frmComTool, "horizontalLayout_9", label_9, "label_9", comboBox, "comboBox");
    horizontalLayout_7 = labelRow(frmComTool, "horizontalLayout_7", label_7, "label_7", target_ip_lineEdit, "target_ip_lineEdit");
    horizontalLayout_8 = labelRow(frmComTool, "horizontalLayout_8", label_8, "label_8", target_port_lineEdit,
                                  "target_port_lineEdit");
    for (QHBoxLayout *row : {horizontalLayout_9, horizontalLayout_7, horizontalLayout_8}) verticalLayout_2->addLayout(row);
    // retranslateUi sets the text of item 0, so the protocol box needs one item before it runs;
    // the item starts with an empty text.
    comboBox->addItem(QString());
    retransmission_btn = button(frmComTool, "retransmission_btn");
    verticalLayout_2->addWidget(retransmission_btn);
    // This spacer sits between the forward button and the load and clear buttons, pushing those
    // two to the bottom of the column.
    verticalSpacer_2 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_2->addItem(verticalSpacer_2);
    load_btn = button(frmComTool, "load_btn");
    verticalLayout_2->addWidget(load_btn);
    clear_btn = button(frmComTool, "clear_btn");
    verticalLayout_2->addWidget(clear_btn);
    verticalLayout_3->addLayout(verticalLayout_2);

    // The whole settings column goes in the label role of row 0 and the receive box in its field
    // role, side by side.
    formLayout->setLayout(0, QFormLayout::LabelRole, verticalLayout_3);
    textEdit = new QTextEdit(frmComTool);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setHtml(QStringLiteral(
        "<html><body style=\"font-family:'Microsoft YaHei UI'; font-size:9pt;\">"
        "<p style=\"font-family:'Ubuntu'; font-size:11pt;\"><br /></p></body></html>"));
    formLayout->setWidget(0, QFormLayout::FieldRole, textEdit);
    gridLayout->addLayout(formLayout, 0, 0, 1, 1);

    retranslateUi(frmComTool);
    // connectSlotsByName links slots of the widget named on_<objectName>_<signal>, so the object
    // names set above must stay as they are for such slots to fire.
    QMetaObject::connectSlotsByName(frmComTool);
}

void frmComToolForm::retranslateUi(QWidget *frmComTool)
{
    // Texts are looked up under the context frmComTool; the method only sets texts, so it can run
    // again to refresh them after the translation changes.
    auto tr = [](const char *text) { return QCoreApplication::translate("frmComTool", text); };
    frmComTool->setWindowTitle(tr("Form"));
    label->setText(tr("串 口 号："));
    label_2->setText(tr("波 特 率："));
    label_3->setText(tr("数 据 位："));
    label_5->setText(tr("校 验 位："));
    label_4->setText(tr("停 止 位："));
    label_6->setText(tr("流 控 制："));
    open_serial_port_btn->setText(tr("打开串口"));
    label_9->setText(tr("协 议 类 型 ："));
    comboBox->setItemText(0, tr("UDP"));
    label_7->setText(tr("目 标 地 址 ："));
    label_8->setText(tr("目 标 端 口 ："));
    retransmission_btn->setText(tr("开启转发"));
    load_btn->setText(tr("加载默认配置"));
    clear_btn->setText(tr("清空接收框"));
}
