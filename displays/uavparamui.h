#pragma once
// One page of vehicle parameters (name, value, description) with a load button.
// Edits are type-checked and sent back as one-entry groups of the page's number.

#include "records.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class QGridLayout;
class QTableWidget;
class QTableWidgetItem;

class UAVParamUI : public QWidget
{
    Q_OBJECT
public:
    explicit UAVParamUI(QWidget *parent = nullptr);
    ~UAVParamUI() override;

    void initUavControlParam();
    void initUavCommunicationParam();
    void initSwarmControlParam();
    void initUavCommandParam();

    void updateParamSettings(ParamSettings group);

    // Set by the main window while edits go to every UAV: each accepted edit
    // is sent only when confirm returns true (the operator agreed). An empty
    // function sends without asking.
    void setSendToAllConfirmation(std::function<bool()> confirm);

    int module() const { return paramModule; }

    // Edited values are marked red, in the shade that reads on the table's
    // background; after a change of look the main window has them redrawn.
    void restyleEditedValues();

signals:
    void sendParamSettings(ParamSettings group);

private:
    void loadParamBtn();
    void paramItemChanged(QTableWidgetItem *item);
    void addParamRow(int row, const ParamEntry &entry, const QString &shownName, const QString &description);
    void sendEditedParam(int row, ParamEntry entry);
    // Writes of the page itself are not edits: no check, no send.
    void quietly(const std::function<void()> &change);
    QColor editedColour() const;
    void attachEditCheck();
    void detachEditCheck();
    void addDescriptions(int module, const QList<QPair<const char *, const char *>> &rows);

    QTableWidget *paramTable;
    QGridLayout *paramLayout;
    QList<ParamEntry> paramEntries;  // one per row: type, full name, stored value as shown
    QMetaObject::Connection itemChangedConnection;
    QMap<QString, QString> paramDescriptions;
    QString prefix = QStringLiteral("/communication_bridge/");
    int paramModule = 0;
    std::function<bool()> confirmSendToAll;
};
