/*
 * Lays out a one-row editor for a named command: a name field, a command field, a two-entry
 * send-mode choice, and generate and delete buttons. AutoLoad1 owns the form and wires its buttons
 * through connectSlotsByName, so the on_ slot names must match the object names set in setupUi.
 * Generating creates at most one button, handed out through generateButton, and its text follows
 * the name field. Delete schedules that button and the form itself for deletion.
 */
#include "autoload1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

void AutoLoad1Form::setupUi(QWidget *AutoLoad1)
{
    if (AutoLoad1->objectName().isEmpty()) AutoLoad1->setObjectName(QStringLiteral("AutoLoad1"));
    AutoLoad1->resize(684, 49);
    horizontalLayout = new QHBoxLayout(AutoLoad1);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    label = static_cast<QLabel *>(named(new QLabel(AutoLoad1), "label"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit = static_cast<QLineEdit *>(named(new QLineEdit(AutoLoad1), "lineEdit"));
    label_2 = static_cast<QLabel *>(named(new QLabel(AutoLoad1), "label_2"));
    label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit_2 = static_cast<QLineEdit *>(named(new QLineEdit(AutoLoad1), "lineEdit_2"));
    label_3 = static_cast<QLabel *>(named(new QLabel(AutoLoad1), "label_3"));
    comboBox = static_cast<QComboBox *>(named(new QComboBox(AutoLoad1), "comboBox"));
    // retranslateUi fills the two empty entries; the entry index is the send mode that getSendMode
    // returns and setConfig sets.
    comboBox->addItem(QString());
    comboBox->addItem(QString());
    pushButton = static_cast<QPushButton *>(named(new QPushButton(AutoLoad1), "pushButton"));
    pushButton_2 = static_cast<QPushButton *>(named(new QPushButton(AutoLoad1), "pushButton_2"));
    horizontalLayout->addWidget(label, 1);
    horizontalLayout->addWidget(lineEdit, 1);
    horizontalLayout->addWidget(label_2, 1);
    // The stretch factors give the command field four shares to one for the name field, first two
    // labels and buttons; the mode label and box take no extra width.
    horizontalLayout->addWidget(lineEdit_2, 4);
    horizontalLayout->addWidget(label_3, 0);
    horizontalLayout->addWidget(comboBox, 0);
    horizontalLayout->addWidget(pushButton, 1);
    horizontalLayout->addWidget(pushButton_2, 1);
    retranslateUi(AutoLoad1);
    QMetaObject::connectSlotsByName(AutoLoad1);
}

void AutoLoad1Form::retranslateUi(QWidget *AutoLoad1)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("AutoLoad1", text); };
    AutoLoad1->setWindowTitle(tr("Form"));
    label->setText(tr("按钮名:"));
    label_2->setText(tr("运行指令:"));
    label_3->setText(tr("发送方式:"));
    comboBox->setItemText(0, tr("发送给当前无人机"));
    comboBox->setItemText(1, tr("发送给全部无人机"));
    pushButton->setText(tr("生成按钮"));
    pushButton_2->setText(tr("删除"));
}

AutoLoad1::AutoLoad1(QWidget *parent) : QWidget(parent), ui(new AutoLoad1Form)
{
    ui->setupUi(this);
}

AutoLoad1::~AutoLoad1()
{
    delete ui;
}

void AutoLoad1::retranslate()
{
    ui->retranslateUi(this);
}

void AutoLoad1::setConfig(const QString &name, const QString &cmd, bool isGenerateBtn, int sendMode)
{
    ui->lineEdit->setText(name);
    ui->lineEdit_2->setText(cmd);
    ui->comboBox->setCurrentIndex(sendMode);
    // The click runs on_pushButton_clicked, so a loaded entry recreates its button through the
    // same path the user takes.
    if (isGenerateBtn) ui->pushButton->click();
}

QString AutoLoad1::getName() const
{
    return ui->lineEdit->text();
}

QString AutoLoad1::getCmd() const
{
    return ui->lineEdit_2->text();
}

QString AutoLoad1::getWrappedCmd() const
{
    return wrapCommand(getCmd());
}

int AutoLoad1::getSendMode() const
{
    return ui->comboBox->currentIndex();
}

// Only the text after the last dot counts. "start.sh" becomes "'start.sh'", "demo.launch" becomes
// "gnome-terminal -- demo.launch", and "ls" or "run.py" stays unchanged.
QString AutoLoad1::wrapCommand(const QString &command)
{
    const QStringList parts = command.split(QLatin1Char('.'));
    if (parts.size() < 2) return command;
    if (parts.last() == QLatin1String("sh")) return QLatin1Char('\'') + command + QLatin1Char('\'');
    if (parts.last() == QLatin1String("launch")) return QStringLiteral("gnome-terminal -- ") + command;
    return command;
}

void AutoLoad1::on_pushButton_clicked()
{
    if (generatedButton) return;
    // The guard above keeps at most one button; it is created here without a parent and handed out
    // through generateButton.
    generatedButton = new QPushButton(getName());
    emit generateButton(generatedButton);
    ui->pushButton->setEnabled(false);
}

void AutoLoad1::on_pushButton_2_clicked()
{
    if (generatedButton) generatedButton->deleteLater();
    generatedButton = nullptr;
    // The form schedules its own deletion after its button's, so both go once control returns to
    // the event loop.
    deleteLater();
}

void AutoLoad1::on_lineEdit_textChanged(const QString &text)
{
    if (generatedButton) generatedButton->setText(text);
}
