#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>

class QLayout;
class QWebEngineView;
class QWidget;
class WebJsData;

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

private:
    WebJsData *jsData;
    QWebEngineView *engineView;
};
