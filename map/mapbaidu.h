#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

// Kinds of the static overlays a caller can hand to the page generator. Fixed
// to int, so a kind this generator does not know (a number from a newer
// caller) is a defined value the page leaves out, not undefined behaviour.
enum OverlayType : int {
    OverlayType_Marker = 0,
    OverlayType_Polyline = 1,
    OverlayType_Polygon = 2,
    OverlayType_Rectangle = 3,
    OverlayType_Circle = 4,
    OverlayType_CurveLine = 5,
    OverlayType_Boundary = 6,
    OverlayType_MarkerClusterer = 7,
};

// Writes the map page: one HTML document whose single script creates the map
// on the station's offline map API layer and carries the script library the
// station calls. Setters only store; `newMap` builds the page from them.
class MapBaiDu : public QObject
{
    Q_OBJECT
public:
    explicit MapBaiDu(QObject *parent = nullptr);

    // The stroke settings as a script object literal.
    QString getStrokeStyle() const;

public slots:
    void reset();
    QString newMap();
    void setHeight(int height);
    void setMapLocal(bool mapLocal);
    void setSaveFile(bool saveFile);
    bool getSaveFile();
    void setTitle(const QString &title);
    void setFileName(const QString &fileName);
    void setCityJsName(const QString &cityJsName);
    void setMapFlag(const QString &mapFlag);
    void setMapVersionKey(const QString &mapVersionKey);
    void setMapStyleName(const QString &mapStyleName);
    void setMapCenterPoint(const QString &mapCenterPoint);
    void setMapCenterCity(const QString &mapCenterCity);
    void setMapType(uchar mapType);
    void setMapZoom(uchar mapZoom);
    uchar getMapZoom();
    void setMapMinZoom(uchar mapMinZoom);
    void setMapMaxZoom(uchar mapMaxZoom);
    void setEnableMapClick(bool enableMapClick);
    void setEnableDragging(bool enableDragging);
    void setEnableScrollWheelZoom(bool enableScrollWheelZoom);
    void setEnableDoubleClickZoom(bool enableDoubleClickZoom);
    void setEnableKeyboard(bool enableKeyboard);
    void setEnableAnimation(bool enableAnimation);
    void setEnableClickPoint(bool enableClickPoint);
    void setShowNavigationControl(bool showNavigationControl);
    void setShowOverviewMapControl(bool showOverviewMapControl);
    void setShowScaleControl(bool showScaleControl);
    void setShowMapTypeControl(bool showMapTypeControl);
    void setShowPanoramaCoverageLayer(bool showPanoramaCoverageLayer);
    void setShowTrafficControl(bool showTrafficControl);
    void setShowOverlayTool(bool showOverlayTool);
    void setStrokeColor(const QString &strokeColor);
    void setStrokeWeight(int strokeWeight);
    void setStrokeOpacity(float strokeOpacity);
    void setMarkerInfo(const QStringList &markerNames, const QStringList &markerAddrs,
                       const QStringList &markerPoints);
    void setRotueInfo(uchar routeType, uchar policyType, const QString &startAddr,
                      const QString &endAddr);
    void setOverlayInfo(QList<OverlayType> &overlayTypes, const QList<QStringList> &overlayPoints);

private:
    void addHead(QStringList &page) const;
    void addBody(QStringList &page) const;
    void addMapSetup(QStringList &page) const;
    void addScriptLibrary(QStringList &page) const;
    void addInitialMarkers(QStringList &page) const;
    void addDrawingTool(QStringList &page) const;
    void addStaticOverlays(QStringList &page) const;
    void addRoute(QStringList &page) const;
    void addBoundaryFunction(QStringList &page) const;
    // Appends script lines with every "%1" replaced by the API namespace.
    void appendScript(QStringList &page, QString script) const;

    int height;
    bool mapLocal;
    bool saveFile;
    QString title;
    QString fileName;
    QString cityJsName;
    QString mapFlag;
    QString mapVersionKey;
    QString mapStyleName;
    QString mapCenterPoint;
    QString mapCenterCity;
    uchar mapType;
    uchar mapZoom;
    uchar mapMinZoom;
    uchar mapMaxZoom;
    bool enableMapClick;
    bool enableDragging;
    bool enableScrollWheelZoom;
    bool enableDoubleClickZoom;
    bool enableKeyboard;
    bool enableAnimation;
    bool enableClickPoint;
    bool showNavigationControl;
    bool showOverviewMapControl;
    bool showScaleControl;
    bool showMapTypeControl;
    bool showPanoramaCoverageLayer;
    bool showTrafficControl;
    bool showOverlayTool;
    uchar routeType = 0;
    uchar policyType;
    QString startAddr;
    QString endAddr;
    QStringList markerNames;
    QStringList markerAddrs;
    QStringList markerPoints;
    QString strokeColor;
    int strokeWeight;
    float strokeOpacity;
    QList<OverlayType> overlayTypes;
    QList<QStringList> overlayPoints;
};
