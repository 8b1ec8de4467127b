#pragma once
// One user command form: a button name, a shell command line and a send mode.
// "生成按钮" makes the button the main window places on its script page.

#include <QString>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class AutoLoad1Form
{
public:
    QHBoxLayout *horizontalLayout;
    QLabel *label;
    QLineEdit *lineEdit;
    QLabel *label_2;
    QLineEdit *lineEdit_2;
    QLabel *label_3;
    QComboBox *comboBox;
    QPushButton *pushButton;
    QPushButton *pushButton_2;

    void setupUi(QWidget *AutoLoad1);
    void retranslateUi(QWidget *AutoLoad1);
};

class AutoLoad1 : public QWidget
{
    Q_OBJECT
public:
    explicit AutoLoad1(QWidget *parent = nullptr);
    ~AutoLoad1() override;

    void setConfig(const QString &name, const QString &cmd, bool isGenerateBtn, int sendMode);
    QString getName() const;
    QString getCmd() const;
    QString getWrappedCmd() const;
    int getSendMode() const;
    bool isGenerateBtn() const { return generatedButton != nullptr; }
    QPushButton *button() const { return generatedButton; }
    // Re-applies the form's texts after a language switch.
    void retranslate();

    // A ".sh" script is quoted whole; a ".launch" file opens in its own terminal.
    static QString wrapCommand(const QString &command);

signals:
    void generateButton(QPushButton *btn);

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_lineEdit_textChanged(const QString &text);

private:
    AutoLoad1Form *ui;
    QPushButton *generatedButton = nullptr;
};
