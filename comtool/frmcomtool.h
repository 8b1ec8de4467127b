#pragma once
// Serial terminal page: shows what a serial port receives as hexadecimal and,
// while forwarding is on, relays every received block as one UDP datagram.

#include <QByteArray>
#include <QList>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTimer;
class UDPWThread;
class frmComToolForm;

class frmComTool : public QWidget
{
    Q_OBJECT
public:
    // Lines kept in the receive box; older ones drop off so a long session
    // cannot grow memory without bound.
    static constexpr int kMaxReceiveLines = 5000;

    explicit frmComTool(QWidget *parent = nullptr);
    ~frmComTool() override;

    // Refills the port combo when the number of ports changed. The timer feeds it
    // from the system's list; pseudo-terminals, which that list omits, can be
    // handed in directly.
    void applyPortNames(const QStringList &names);

    bool portOpen() const { return isSerialPortOpen; }
    bool forwarding() const { return isRetransmitting; }

signals:
    void sendSerialData(QString ip, int port, QByteArray info);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void refreshSerialPort();
    void openSerialPortBtn();
    void readData();
    void retransmissionBtn();
    void loadBtn();
    void clearBtn();

private:
    void initForm();
    void setSerialSettingsEnabled(bool enabled);

    frmComToolForm *ui;
    QSerialPort *serialPort = nullptr;
    QTimer *refreshTimer = nullptr;
    bool isSerialPortOpen = false;
    bool isRetransmitting = false;
    QList<QSerialPort::BaudRate> baudRateValues;
    QList<QSerialPort::DataBits> dataBitsValues;
    QList<QSerialPort::Parity> parityValues;
    QList<QSerialPort::StopBits> stopBitsValues;
    QList<QSerialPort::FlowControl> flowControlValues;
    UDPWThread *udpSender = nullptr;
    QString targetIp;
    int targetPort = 0;
};
