#include "webview.h"

#include "pageimages.h"
#include "pagerequestpolicy.h"
#include "webjsdata.h"

#include <QDebug>
#include <QLayout>
#include <QTime>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <utility>

namespace {

bool engineReady = false;
const char kStartupScriptName[] = "stationStartup";
const char kSerialScriptName[] = "stationPageSerial";
// What the page sends once its script has run and its channel is connected.
const char kReadyMessage[] = "ready";

// Puts `source` in place of the page's script of that name, to run before the
// script of every page loaded from now on; an empty source removes it.
void replaceScript(QWebEngineScriptCollection &scripts, const char *name, const QString &source)
{
    for (const QWebEngineScript &old : scripts.findScripts(QLatin1String(name)))
        scripts.remove(old);
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(QLatin1String(name));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

} // namespace

// Holds the page to its request policy; runs on the GUI thread (a page's
// filter). A child of the page, so it lives exactly as long as the page.
class PageRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (policy.allows(info.requestUrl()))
            return;
        qDebug() << "WebView: blocked a request of the map page to" << info.requestUrl().host();
        info.block(true);
    }

    PageRequestPolicy policy;
};

WebView::WebView(QWidget *parent)
    : QObject(parent)
{
    if (!engineReady) {
        engineReady = true;
        initMapPageResources();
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
    connect(jsData, &WebJsData::receiveDataFromJs, this, &WebView::takePageMessage);

    engineView = new QWebEngineView(parent);
    requestFilter = new PageRequestFilter(engineView->page());
    engineView->page()->setUrlRequestInterceptor(requestFilter);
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
    // Calls from now on wait for the new page; those still held go to it.
    ++pageSerial;
    ready = false;
    replaceScript(engineView->page()->scripts(), kSerialScriptName,
                  QStringLiteral("window.stationPageSerial = %1;").arg(pageSerial));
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
    // Before its script has run the page knows none of the functions called.
    if (!ready) {
        heldScripts << js;
        return;
    }
    engineView->page()->runJavaScript(js);
}

void WebView::takePageMessage(const QString &type, const QVariant &data)
{
    if (type != QLatin1String(kReadyMessage)) {
        emit receiveDataFromJs(type, data);
        return;
    }
    // A page replaced while its report was on the way is not the one shown.
    if (ready || data.toInt() != pageSerial) {
        qDebug() << "WebView: ready report of another page ignored";
        return;
    }
    ready = true;
    for (const QString &js : std::exchange(heldScripts, {}))
        engineView->page()->runJavaScript(js);
    emit pageReady();
}

void WebView::setReachableServers(const QStringList &addresses)
{
    if (requestFilter)
        requestFilter->policy.setRemoteServers(addresses);
}

void WebView::setStartupScript(const QString &script)
{
    replaceScript(engineView->page()->scripts(), kStartupScriptName, script);
}
