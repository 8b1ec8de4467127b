/*
 * Holds plain pointers to every layout, label, box and button of the serial tool's form. All of
 * them are unset until setupUi builds the tree; the widgets are children of the widget passed in,
 * so the form deletes nothing, and retranslateUi needs setupUi to have run first.
 */
#pragma once
// The serial tool's form, built in code.

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

class frmComToolForm
{
public:
    QGridLayout *gridLayout;
    QFormLayout *formLayout;
    QVBoxLayout *verticalLayout_3;
    QVBoxLayout *verticalLayout;
    QHBoxLayout *horizontalLayout;
    QLabel *label;
    QComboBox *serial_port_number_comboBox;
    QHBoxLayout *horizontalLayout_2;
    QLabel *label_2;
    QComboBox *baud_rate_comboBox;
    QHBoxLayout *horizontalLayout_3;
    QLabel *label_3;
    QComboBox *data_bits_comboBox;
    QHBoxLayout *horizontalLayout_5;
    QLabel *label_5;
    QComboBox *check_bit_comboBox;
    QHBoxLayout *horizontalLayout_4;
    QLabel *label_4;
    QComboBox *stop_bit_comboBox;
    QHBoxLayout *horizontalLayout_6;
    QLabel *label_6;
    QComboBox *flow_control_comboBox;
    QPushButton *open_serial_port_btn;
    QSpacerItem *verticalSpacer;
    QVBoxLayout *verticalLayout_2;
    QHBoxLayout *horizontalLayout_9;
    QLabel *label_9;
    // The protocol box, holding the single item setupUi adds.
    QComboBox *comboBox;
    QHBoxLayout *horizontalLayout_7;
    QLabel *label_7;
    QLineEdit *target_ip_lineEdit;
    QHBoxLayout *horizontalLayout_8;
    QLabel *label_8;
    QLineEdit *target_port_lineEdit;
    QPushButton *retransmission_btn;
    QSpacerItem *verticalSpacer_2;
    QPushButton *load_btn;
    QPushButton *clear_btn;
    // The receive box, placed beside the settings column.
    QTextEdit *textEdit;

    void setupUi(QWidget *frmComTool);
    void retranslateUi(QWidget *frmComTool);
};
