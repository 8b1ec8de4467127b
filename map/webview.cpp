#include "webview.h"

#include "webjsdata.h"

#include <QDebug>
#include <QLayout>
#include <QTime>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

static void initMapResources()
{
    // The map page's API layer lives in this static library's resources.
    Q_INIT_RESOURCE(stationmap);
}

namespace {

bool engineReady = false;

} // namespace

WebView::WebView(QWidget *parent)
    : QObject(parent)
{
    if (!engineReady) {
        engineReady = true;
        initMapResources();
        QWebEngineSettings *settings = QWebEngineProfile::defaultProfile()->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        // The map needs neither plug-ins nor pop-up windows: both stay off.
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // The page is built from local files and resources only.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        qDebug() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss zzz")).toLocal8Bit().constData()
                 << QStringLiteral("init webview ok, core: %1").arg(QStringLiteral("webengine"));
    }

    jsData = new WebJsData(this);
    connect(jsData, &WebJsData::receiveDataFromJs, this, &WebView::receiveDataFromJs);

    engineView = new QWebEngineView(parent);
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("objName"), jsData);
    engineView->page()->setWebChannel(channel);
    connect(engineView->page(), &QWebEnginePage::loadFinished, this, &WebView::loadFinished);
    engineView->setContextMenuPolicy(Qt::NoContextMenu);
}

void WebView::setLayout(QLayout *layout)
{
    layout->addWidget(engineView);
}

void WebView::setVisible(bool visible)
{
    engineView->setVisible(visible);
}

void WebView::setBgColor(const QColor &color)
{
    engineView->page()->setBackgroundColor(color);
}

void WebView::load(const QString &url, const QString &html, const QString &baseUrl)
{
    if (!url.isEmpty()) {
        engineView->load(QUrl(url, QUrl::TolerantMode));
        return;
    }
    // A plain local path is taken as a file; without a scheme the engine
    // would resolve nothing against it.
    QUrl base(baseUrl, QUrl::TolerantMode);
    if (!baseUrl.isEmpty() && base.scheme().isEmpty())
        base = QUrl::fromLocalFile(baseUrl);
    engineView->setHtml(html, base);
}

void WebView::load(const QString &url, const QString &html)
{
    load(url, html, QString());
}

void WebView::load(const QString &url)
{
    load(url, QString(), QString());
}

void WebView::runJs(const QString &js)
{
    if (js.isEmpty())
        return;
    engineView->page()->runJavaScript(js);
}
