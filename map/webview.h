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
class WebView : public QObject
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent);

signals:
    void loadFinished(bool ok);
    void receiveDataFromJs(const QString &type, const QVariant &data);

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
    WebJsData *jsData;
    QWebEngineView *engineView;
    // Lives with the page, which its parent widget may destroy first.
    QPointer<PageRequestFilter> requestFilter;
};
