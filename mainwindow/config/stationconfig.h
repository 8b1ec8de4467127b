#pragma once
// The station's settings file ("config.ini" in the data folder) as plain data:
// read with every value's type and count checked, written with the write
// verified. The main window applies a loaded configuration through its
// ordinary handlers, so vehicle names and addresses are checked where the
// operator's own entries are.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

class QSettings;

struct StationConfig {
    struct Robot {
        int id = 0;  // vehicle key: UAV n is n, UGV n is -n
        QString ip;
        QString type;  // "UAV" or "UGV"
        QString name;
        QString url;
    };
    struct AutoLoad {
        bool isGenerateBtn = false;
        QString name;
        QString cmd;
        int sendMode = 0;  // 0 current vehicle, 1 all vehicles
    };
    struct LoadResult;
    struct Unread;

    QList<Robot> robots;
    bool autoConnect = false;

    bool swarmSimulation = false;
    QString swarmNum;
    QString swarmName;  // ticked swarm members, each followed by "-"
    QString swarmSize;
    int swarmLocationSource = 0;

    bool gimbalSendTcpUdp = false;
    QString rvizUrl;

    // Joystick limits as written ("1.50"); absent when the file has none, so a
    // first start keeps the joystick's own defaults.
    std::optional<QString> maxVx, maxVy, maxVz, maxYaw;

    QList<AutoLoad> autoload;
    QString style = QStringLiteral("Dark");
    // Vehicle TCP connections the station holds at once ("Network/max_tcp_connections").
    int maxTcpConnections = kDefaultTcpConnections;

    static QString defaultPath();
    // Reads every group; what is damaged or absent is left out and listed in
    // the result's problems, and nothing is ever read beyond what the file holds.
    static LoadResult load(const QString &path);
    // Where a damaged file is kept for the operator before it is written anew.
    static QString damagedCopyPath(const QString &path) { return path + QStringLiteral(".damaged"); }
    // Copies the file there; returns the copy's path, empty when it failed.
    static QString keepDamagedCopy(const QString &path);
    // Writes every group into the file there; keys it does not write stay,
    // and so do the keys of unread as long as the operator has not changed
    // their settings. Returns false with a message naming the path when the
    // file could not be written.
    bool save(const QString &path, QString *error, const Unread *unread = nullptr) const;
    // Whether the file holds lines Qt's reader cannot take in as they stand
    // (garbage, a header without its bracket, a value that runs on over the
    // lines after it): a save merged into it would fail or keep the damage.
    static bool needsRepair(const QString &path);
    // Writes every group over such a file: its lines stand on their own again,
    // each group and key as it stood, the value that ran on and the garbage
    // dropped; then this configuration's keys are written as save writes them.
    bool saveOverDamaged(const QString &path, QString *error, const Unread *unread = nullptr) const;

    static QString limitText(double value) { return QString::number(value, 'f', 2); }

    // Most entries a file may claim; anything above is a damaged count. The
    // one-byte vehicle key holds 127 UAVs and 128 UGVs; the script page is a
    // list of a few buttons, and a hundred is far beyond any real use.
    static constexpr int kMaxRobots = 255;
    static constexpr int kMaxAutoLoad = 100;
    static constexpr int kDefaultTcpConnections = 256;
    static constexpr int kMaxTcpConnections = 1024;

private:
    // Every key this configuration writes with its value; an invalid value
    // removes the key.
    QList<std::pair<QString, QVariant>> entries() const;
    void writeTo(QSettings &settings, const Unread *unread) const;
};

struct StationConfig::LoadResult {
    StationConfig config;
    QStringList problems;  // what was not valid and left out, for the operator
    // Keys (full names) the file's text holds but the reader did not take in:
    // lost behind a value that ran on, or under a damaged line.
    QSet<QString> unreadKeys;
};

// Keys the station could not read at start, and the form as loading left it:
// a save writes such a key only once the operator's setting differs from
// what loading left, so a setting the station never read stays in the file
// as it stood, for the next start.
struct StationConfig::Unread {
    QSet<QString> keys;
    StationConfig loadedForm;
};
