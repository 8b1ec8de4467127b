/*
 * Serial port monitor that can forward what it reads to a UDP target. Settings come from combo
 * boxes whose indexes map into parallel value lists filled in initForm. Opening the port applies
 * them, locks the combos and stops the once-a-second port poll. Each received block is forwarded
 * first, when forwarding is on, and then shown as a line of hex. Forwarding starts only after
 * ForwardTarget accepts the typed target and the sender reports a connection.
 */
#include "frmcomtool.h"

#include "forwardtarget.h"
#include "frmcomtoolform.h"
#include "messagebox.h"
#include "udpwthread.h"

#include <QDebug>
#include <QRegExpValidator>
#include <QSerialPortInfo>
#include <QTimer>

frmComTool::frmComTool(QWidget *parent) : QWidget(parent), ui(new frmComToolForm)
{
    // initForm must run before the connects below, because it creates refreshTimer, serialPort and
    // udpSender, which they attach to.
    ui->setupUi(this);
    initForm();
    connect(refreshTimer, SIGNAL(timeout()), this, SLOT(refreshSerialPort()));
    connect(ui->open_serial_port_btn, SIGNAL(clicked()), this, SLOT(openSerialPortBtn()));
    connect(serialPort, SIGNAL(readyRead()), this, SLOT(readData()));
    connect(ui->retransmission_btn, SIGNAL(clicked()), this, SLOT(retransmissionBtn()));
    connect(ui->load_btn, SIGNAL(clicked()), this, SLOT(loadBtn()));
    connect(ui->clear_btn, SIGNAL(clicked()), this, SLOT(clearBtn()));
    connect(this, SIGNAL(sendSerialData(QString, int, QByteArray)), udpSender, SLOT(send(QString, int, QByteArray)));
    setProperty("Widget", QStringLiteral("frmComTool"));
    setStyleSheet(QStringLiteral("QLabel{font:14px;}"));
}

frmComTool::~frmComTool()
{
    // initForm creates these objects without a parent, so they are deleted here by hand.
    refreshTimer->stop();
    delete refreshTimer;
    delete ui;
    delete serialPort;
    delete udpSender;
}

void frmComTool::initForm()
{
    refreshTimer = new QTimer;
    refreshTimer->setInterval(1000);
    serialPort = new QSerialPort;
    serialPort->setReadBufferSize(500);
    udpSender = new UDPWThread;
    // The text edit keeps at most kMaxReceiveLines lines and drops the oldest first.
    ui->textEdit->document()->setMaximumBlockCount(kMaxReceiveLines);

    QStringList baudTexts, dataTexts, parityTexts, stopTexts, flowTexts;
    // Each text list and its value list must stay in the same order, because openSerialPortBtn
    // picks the value by the combo's current index. For example, index 3 of the baud combo opens
    // at 9600.
    for (auto rate : {QSerialPort::Baud1200, QSerialPort::Baud2400, QSerialPort::Baud4800, QSerialPort::Baud9600,
                      QSerialPort::Baud19200, QSerialPort::Baud38400, QSerialPort::Baud57600, QSerialPort::Baud115200}) {
        baudTexts << QString::number(rate);
        baudRateValues << rate;
    }
    for (auto bits : {QSerialPort::Data5, QSerialPort::Data6, QSerialPort::Data7, QSerialPort::Data8}) {
        dataTexts << QString::number(bits);
        dataBitsValues << bits;
    }
    parityTexts << tr("无校验") << tr("偶校验") << tr("奇校验");
    parityValues << QSerialPort::NoParity << QSerialPort::EvenParity << QSerialPort::OddParity;
    stopTexts << QStringLiteral("1") << QStringLiteral("2");
    stopBitsValues << QSerialPort::OneStop << QSerialPort::TwoStop;
    flowTexts << QStringLiteral("OFF") << QStringLiteral("RTS/CTS") << QStringLiteral("XON/XOFF");
    flowControlValues << QSerialPort::NoFlowControl << QSerialPort::HardwareControl << QSerialPort::SoftwareControl;
    ui->baud_rate_comboBox->addItems(baudTexts);
    ui->data_bits_comboBox->addItems(dataTexts);
    ui->check_bit_comboBox->addItems(parityTexts);
    ui->stop_bit_comboBox->addItems(stopTexts);
    ui->flow_control_comboBox->addItems(flowTexts);

    // The validators only limit typing and let partial text such as "192.168." stand, so
    // ForwardTarget::parse checks the whole target again when forwarding starts.
    ui->target_ip_lineEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-4]|[01]?\\d\\d?)")), this));
    ui->target_port_lineEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("(^[1-9][0-9][0-9][0-9][0-9]$)")), this));
}

void frmComTool::setSerialSettingsEnabled(bool enabled)
{
    for (QWidget *w : {ui->serial_port_number_comboBox, ui->baud_rate_comboBox, ui->check_bit_comboBox,
                       ui->data_bits_comboBox, ui->stop_bit_comboBox, ui->flow_control_comboBox})
        w->setEnabled(enabled);
}

void frmComTool::applyPortNames(const QStringList &names)
{
    // The list is rebuilt only when the number of ports changes, so the poll does not reset the
    // user's choice. A port swapped for another under the same count is not shown.
    if (names.size() == ui->serial_port_number_comboBox->count()) return;
    ui->serial_port_number_comboBox->clear();
    ui->serial_port_number_comboBox->addItems(names);
}

void frmComTool::refreshSerialPort()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) names << info.portName();
    applyPortNames(names);
}

void frmComTool::openSerialPortBtn()
{
    if (ui->serial_port_number_comboBox->count() == 0) return;
    if (!isSerialPortOpen) {
        serialPort->setPortName(ui->serial_port_number_comboBox->currentText());
        serialPort->setBaudRate(baudRateValues.value(ui->baud_rate_comboBox->currentIndex()));
        serialPort->setDataBits(dataBitsValues.value(ui->data_bits_comboBox->currentIndex()));
        serialPort->setParity(parityValues.value(ui->check_bit_comboBox->currentIndex()));
        serialPort->setFlowControl(flowControlValues.value(ui->flow_control_comboBox->currentIndex()));
        serialPort->setStopBits(stopBitsValues.value(ui->stop_bit_comboBox->currentIndex()));
        if (!serialPort->open(QIODevice::ReadWrite)) {
            qDebug() << "open failed";
            return;
        }
        qDebug() << "open success";
        ui->open_serial_port_btn->setText(tr("关闭串口"));
        // While the port is open, polling stops and the settings stay locked, so the combos keep
        // showing the values the port runs with.
        refreshTimer->stop();
        setSerialSettingsEnabled(false);
        isSerialPortOpen = true;
    } else {
        ui->open_serial_port_btn->setText(tr("打开串口"));
        refreshTimer->start();
        setSerialSettingsEnabled(true);
        // Pending data in both directions is dropped before closing. The poll restarts so that
        // newly plugged ports appear.
        serialPort->clear(QSerialPort::AllDirections);
        serialPort->close();
        isSerialPortOpen = false;
    }
}

void frmComTool::readData()
{
    const QByteArray block = serialPort->readAll();
    if (block.isEmpty()) return;
    // Forwarding comes before display, and a failed send is only logged, so the bytes are still
    // shown. For example, bytes 0x0a 0xff appear as the line "0AFF".
    if (isRetransmitting && udpSender->send(targetIp, targetPort, block) < 0)
        qDebug() << "forwarding to" << targetIp << targetPort << "failed for" << block.size() << "bytes";
    ui->textEdit->append(QString::fromLatin1(block.toHex().toUpper()));
}

void frmComTool::retransmissionBtn()
{
    if (isRetransmitting) {
        isRetransmitting = false;
        ui->retransmission_btn->setText(tr("开启转发"));
        udpSender->disconnectFromHost();
    } else {
        const ForwardTarget target = ForwardTarget::parse(ui->target_ip_lineEdit->text(), ui->target_port_lineEdit->text());
        if (!target.ok()) {
            showMessageBox(target.error, 0);
        } else {
            udpSender->connectToHost(target.ip, target.port);
            // Forwarding shows "on" only when the socket can really send there.
            if (!udpSender->isConnected()) {
                udpSender->disconnectFromHost();
                showMessageBox(tr("无法向目标地址发送数据，请检查目标地址和目标端口！"), 0);
            } else {
                // readData sends to targetIp and targetPort, and they change only here, after the
                // sender reports a connection.
                targetIp = target.ip;
                targetPort = target.port;
                isRetransmitting = true;
                ui->retransmission_btn->setText(tr("关闭转发"));
            }
        }
    }
    // The transport combo and target fields are locked while forwarding, so they always show the
    // target in use.
    for (QWidget *w : {static_cast<QWidget *>(ui->comboBox), static_cast<QWidget *>(ui->target_ip_lineEdit),
                       static_cast<QWidget *>(ui->target_port_lineEdit)})
        w->setEnabled(!isRetransmitting);
}

void frmComTool::loadBtn()
{
    // The preset only sets widgets that are locked, or already applied, while the port is open or
    // forwarding, so it is refused then.
    if (isSerialPortOpen || isRetransmitting) {
        showMessageBox(tr("请先关闭串口和转发！"), 0);
        return;
    }
    ui->baud_rate_comboBox->setCurrentText(QStringLiteral("115200"));
    ui->data_bits_comboBox->setCurrentText(QStringLiteral("8"));
    ui->check_bit_comboBox->setCurrentText(tr("无校验"));
    ui->stop_bit_comboBox->setCurrentText(QStringLiteral("1"));
    ui->flow_control_comboBox->setCurrentText(QStringLiteral("OFF"));
    ui->comboBox->setCurrentText(QStringLiteral("UDP"));
    ui->target_ip_lineEdit->setText(QStringLiteral("192.168.144.11"));
    ui->target_port_lineEdit->setText(QStringLiteral("13552"));
    // The preset leaves the port name unset; this message asks the user to pick it.
    showMessageBox(tr("因各系统串口号存在差异，请手动选择正确的串口号！"), 0);
}

void frmComTool::clearBtn()
{
    ui->textEdit->clear();
}

void frmComTool::showEvent(QShowEvent *event)
{
    // Ports are polled while the widget is visible, and hideEvent stops the poll again.
    refreshTimer->start();
    QWidget::showEvent(event);
}

void frmComTool::hideEvent(QHideEvent *event)
{
    refreshTimer->stop();
    QWidget::hideEvent(event);
}
