#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QLayout;
class QWebEngineView;
class QWidget;
class WebJsData;
class PageRequestFilter;

// Owns the embedded browser of the map page and its script channel. The web
// engine headers stay in webview.cpp so the form's users need not pull them in.
//
// A page is ready once its own script reports so on the channel (the message
// "ready" with the load number the page was given as `stationPageSerial`),
// not when every picture of it has arrived: a tile server that never answers
// would keep the page loading for good. Script calls made before then are
// held and run in order once it is ready.
class WebView : public QObject
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent);

signals:
    void loadFinished(bool ok);
    void receiveDataFromJs(const QString &type, const QVariant &data);
    // The page just loaded has its functions and its channel; the calls held
    // for it have been handed to it.
    void pageReady();

public slots:
    void setLayout(QLayout *layout);
    void setVisible(bool visible);
    void setBgColor(const QColor &color);
    void load(const QString &url, const QString &html, const QString &baseUrl);
    void load(const QString &url, const QString &html);
    void load(const QString &url);
    void runJs(const QString &js);
    // The only remote servers the pages loaded from now on may reach
    // (addresses whose scheme, host and port count); every other stays blocked.
    void setReachableServers(const QStringList &addresses);
    // Runs before the script of every page loaded from now on; empty for none.
    void setStartupScript(const QString &script);

private:
    void takePageMessage(const QString &type, const QVariant &data);

    WebJsData *jsData;
    QWebEngineView *engineView;
    // Lives with the page, which its parent widget may destroy first.
    QPointer<PageRequestFilter> requestFilter;
    // Number of the last load; a page's "ready" counts only with its own.
    int pageSerial = 0;
    bool ready = false;
    QStringList heldScripts;
};
