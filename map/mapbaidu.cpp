/*
 * MapBaiDu holds the settings of one map page: reset fills the defaults and the setters change
 * them. newMap builds the page as a list of text lines: head, body and channel bridge, map
 * creation, a library of script functions, initial markers, drawing tool, fixed overlays and
 * route. It joins the lines with CRLF, can save them to a file, and returns the text. Each script
 * template writes %1 where the map namespace goes, and appendScript swaps it for mapFlag. The page
 * reports back through receiveData(type, data), which forwards to the channel object objName.
 * Every script part lands in one script element that addBody opens and newMap closes, so later
 * parts can use the variables earlier parts declare.
 */
#include "mapbaidu.h"

#include "jsliteral.h"
#include "mapserviceconfig.h"

#include <QFile>
#include <QTextStream>
#include <QUrl>

namespace {

// The page takes the map API layer, its add-ons and the channel client from
// the program's resources only, never from a web server.
const char kChannelScript[] = "qrc:///qtwebchannel/qwebchannel.js";
const char kLayerRoot[] = "qrc:///map/";

// Icon addresses that addMarker treats specially (compared as exact texts).
const char kFoxIcon[] = "http://lbsyun.baidu.com/jsdemo/img/fox.gif";
// Both texts are put into addMarker's comparisons before the page is built; addInitialMarkers also
// passes the sprite text as the icon, so the sprite branch is taken.
const char kSpriteIcon[] = "http://api.map.baidu.com/img/markers.png";

// Callers pass resource paths or, for the city file, a percent-encoded name.
QString scriptLine(const QString &src)
{
    return QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>").arg(src);
}

QString linkLine(const QString &href)
{
    return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"/>").arg(href);
}

QString layerFile(const char *name)
{
    return QLatin1String(kLayerRoot) + QLatin1String(name);
}

// Gives the script keyword for a C++ flag, for use inside the map options object.
const char *jsBool(bool value)
{
    return value ? "true" : "false";
}

// getPoint hands the two comma pieces of "lng,lat" to the Point constructor as strings; getPoints
// splits on '|', so "1,2|3,4" gives two points.
const char kPointFunctions[] = R"JS(  function getPoint(point) {
    var list = point.split(',');
    return new %1.Point(list[0], list[1]);
  }
  function getPoints(points) {
    var result = [];
    var list = points.split('|');
    for (var i = 0; i < list.length; ++i) {
      result.push(getPoint(list[i]));
    }
    return result;
  })JS";

// One plain marker per '|' piece; addMarkerClusterer feeds these to the clusterer.
const char kGetMarkers[] = R"JS(  function getMarkers(points) {
    var result = [];
    var list = points.split('|');
    for (var i = 0; i < list.length; ++i) {
      result.push(new %1.Marker(getPoint(list[i])));
    }
    return result;
  })JS";

// Gives one "lng,lat" text per path point; callers join these with ';' within a path and '|'
// between paths.
const char kGetPathPoints[] = R"JS(  function getPathPoints(path) {
    var result = [];
    for (var i = 0; i < path.length; ++i) {
      result.push(path[i].lng + ',' + path[i].lat);
    }
    return result;
  })JS";

// Sends seven comma-joined values under 'bounds': south-west lng and lat, north-east lng and lat,
// centre lng and lat, then the zoom level.
const char kGetBounds[] = R"JS(  function getBounds() {
    var bounds = map.getBounds();
    var sw = bounds.getSouthWest();
    var ne = bounds.getNorthEast();
    var center = bounds.getCenter();
    var list = [sw.lng, sw.lat, ne.lng, ne.lat, center.lng, center.lat, map.getZoom()];
    receiveData('bounds', list.join(','));
  })JS";

// Reads the global polygons array, which the online boundary script fills and the drawing tool's
// polygon handler also pushes to; sends nothing while it is empty.
const char kGetBoundary[] = R"JS(  function getBoundary() {
    if (polygons.length == 0) {
      return;
    }
    var paths = [];
    for (var i = 0; i < polygons.length; ++i) {
      paths.push(getPathPoints(polygons[i].getPath()).join(';'));
    }
    receiveData('newboundary', paths.join('|'));
  })JS";

const char kGetZoom[] = R"JS(  function getZoom() {
    receiveData('zoom', map.getZoom());
  })JS";

// setMapType maps 1 to satellite, 2 to hybrid and any other value to the normal map. convertor
// falls back to source type 1 and target type 5 when either is missing or outside 1..6, and it
// reports under 'convertor' only when the translation status is 0.
const char kViewGroup[] = R"JS(  function setCenter(point) {
    map.setCenter(getPoint(point));
  }
  function setMapStyle(style) {
    map.setMapStyle({style: style});
  }
  function setMapType(type) {
    if (type == 1) {
      map.setMapType(BMAP_SATELLITE_MAP);
    } else if (type == 2) {
      map.setMapType(BMAP_HYBRID_MAP);
    } else {
      map.setMapType(BMAP_NORMAL_MAP);
    }
  }
  var convert = new %1.Convertor();
  function convertor(point, type1, type2) {
    var points = [getPoint(point)];
    if (type1 == undefined || type1 < 1 || type1 > 6) {
      type1 = 1;
    }
    if (type2 == undefined || type2 < 1 || type2 > 6) {
      type2 = 5;
    }
    convert.translate(points, type1, type2, function(data) {
      if (data.status === 0) {
        receiveData('convertor', data.points[0].lng + ',' + data.points[0].lat);
      }
    });
  })JS";

// Both lookups report under the same 'geocoder' type, one with "lng,lat" and one with an address,
// and neither sends anything when the lookup finds no result.
const char kGeocoderGroup[] = R"JS(  var geo = new %1.Geocoder();
  function getPointByAddr(addr) {
    geo.getPoint(addr, function(point) {
      if (point) {
        receiveData('geocoder', point.lng + ',' + point.lat);
      }
    });
  }
  function getAddrByPoint(point) {
    geo.getLocation(getPoint(point), function(result) {
      if (result) {
        receiveData('geocoder', result.address);
      }
    });
  })JS";

// The search text is split on '|', so "a|b" searches both keywords. searchInBounds uses the
// current view unless both corner points are given.
const char kSearchGroup[] = R"JS(  var searchOptions = {renderOptions: {map: map}};
  var local = new %1.LocalSearch(map, searchOptions);
  function search(text) {
    local.search(text.split('|'));
  }
  function searchInBounds(text, start, end) {
    if (!start || !end) {
      local.searchInBounds(text.split('|'), map.getBounds());
    } else {
      local.searchInBounds(text.split('|'), new %1.Bounds(getPoint(start), getPoint(end)));
    }
  }
  function searchNearby(text, center, radius) {
    local.searchNearby(text.split('|'), getPoint(center), radius);
  })JS";

// Names and addresses are shown as text inside the info window's HTML.
const char kAddClick[] = R"JS(  function addClick(marker, name, addr, title, tips, width, action) {
    var escapeHtml = function(text) {
      return String(text).replace(/[&<>"']/g, function(c) { return '&#' + c.charCodeAt(0) + ';'; });
    };
    if (!title && name) {
      title = '<div style="color:#CE5521;font-size:15px;">' + escapeHtml(name) + '</div>';
    }
    if (!tips && addr) {
      tips = '<table><tr style="vertical-align:top;line-height:25px;font-size:12px;">' + '<td>地址：</td><td>' + escapeHtml(addr) + '</td>' + '</tr></table>';
    }
    var infoWindow = new %1.InfoWindow(tips, {title: title, width: width});
    marker.addEventListener('click', function() {
      if (action == 1) {
        marker.openInfoWindow(infoWindow);
      } else if (action == 2) {
        receiveData('marker', '名称: ' + name + '  地址: ' + addr);
      }
    });
  })JS";

// The icon branch depends on iconfile. An empty iconfile gives the default marker. The sprite icon
// cuts a 23x25 tile at a vertical offset of -iconindex*25, so index 2 picks the tile at -50. Any
// other file uses iconindex as the square size (50 when it is zero or missing), anchors it at its
// centre and moves the label to the right edge. A label is set only for a non-empty name, and
// moveMarker and deleteMarker find markers by that label. Action 1 opens the info window on click
// and 2 reports the marker; animation 1 bounces and 2 drops.
const char kAddMarker[] = R"JS(  function addMarker(name, addr, title, tips, width, point, action, animation, iconfile, iconindex, rotation) {
    var pot = getPoint(point);
    var label = new %1.Label(name, {offset: new %1.Size(20, -10)});
    var marker;
    if (!iconfile) {
      marker = new %1.Marker(pot);
    } else if (iconfile == '@FOX@') {
      var foxIcon = new %1.Icon(iconfile, new %1.Size(300, 157));
      marker = new %1.Marker(pot, {icon: foxIcon, rotation: rotation});
    } else if (iconfile == '@SPRITE@') {
      var spriteIcon = new %1.Icon(iconfile, new %1.Size(23, 25), {offset: new %1.Size(10, 25), imageOffset: new %1.Size(0, 0 - iconindex * 25)});
      marker = new %1.Marker(pot, {icon: spriteIcon, rotation: rotation});
    } else {
      var size = iconindex ? iconindex : 50;
      var icon = new %1.Icon(iconfile, new %1.Size(size, size), {anchor: new %1.Size(size / 2, size / 2)});
      marker = new %1.Marker(pot, {icon: icon, rotation: rotation});
      label = new %1.Label(name, {offset: new %1.Size(size, -10)});
    }
    map.addOverlay(marker);
    if (name) {
      marker.setLabel(label);
    }
    addClick(marker, name, addr, title, tips, width, action);
    if (animation == 1) {
      marker.setAnimation(BMAP_ANIMATION_BOUNCE);
    } else if (animation == 2) {
      marker.setAnimation(BMAP_ANIMATION_DROP);
    }
  })JS";

// Moves and rotates the first marker whose label text equals name; an empty name or no match
// changes nothing.
const char kMoveMarker[] = R"JS(  function moveMarker(name, point, rotation) {
    if (!name) {
      return;
    }
    var overlays = map.getOverlays();
    for (var i = 0; i < overlays.length; ++i) {
      if (overlays[i].toString() != '[object Marker]') {
        continue;
      }
      var label = overlays[i].getLabel();
      if (!label) {
        continue;
      }
      if (label.content == name) {
        overlays[i].setPosition(getPoint(point));
        overlays[i].setRotation(rotation);
        return;
      }
    }
  })JS";

// An empty name removes every marker; otherwise only the first marker whose label equals name is
// removed.
const char kDeleteMarker[] = R"JS(  function deleteMarker(name) {
    var overlays = map.getOverlays();
    var count = overlays.length;
    for (var i = 0; i < count; ++i) {
      if (overlays[i].toString() != '[object Marker]') {
        continue;
      }
      if (!name) {
        map.removeOverlay(overlays[i]);
        continue;
      }
      var label = overlays[i].getLabel();
      if (label && label.content == name) {
        map.removeOverlay(overlays[i]);
        return;
      }
    }
  })JS";

// The kind is cut from the overlay's "[object Kind]" text: "[object Marker]" with substring(8, 14)
// gives "Marker". An empty type also clears the clusterer and removes overlays of every kind.
const char kDeleteOverlay[] = R"JS(  function deleteOverlay(type) {
    if (!type) {
      markerClusterer.clearMarkers();
    }
    var overlays = map.getOverlays();
    var count = overlays.length;
    for (var i = 0; i < count; ++i) {
      var kind = overlays[i].toString();
      kind = kind.substring(8, kind.length - 1);
      if (type && kind != type) {
        continue;
      }
      map.removeOverlay(overlays[i]);
    }
  })JS";

// Hidden overlays, markers and plain 'Overlay' kinds are skipped. A circle reports
// "kind|centre|radius|path"; other shapes report "kind|path" with points joined by ';'.
const char kGetOverlayInfo[] = R"JS(  function getOverlayInfo(type) {
    var overlays = map.getOverlays();
    var count = overlays.length;
    for (var i = 0; i < count; ++i) {
      var overlay = overlays[i];
      if (!overlay.isVisible()) {
        continue;
      }
      var kind = overlay.toString();
      kind = kind.substring(8, kind.length - 1);
      if (kind == 'Marker' || kind == 'Overlay') {
        continue;
      }
      if (type && kind != type) {
        continue;
      }
      var path = getPathPoints(overlay.getPath()).join(';');
      if (overlay instanceof %1.Circle) {
        var center = overlay.getCenter();
        receiveData('overlayinfo', kind + '|' + center.lng + ',' + center.lat + '|' + overlay.getRadius() + '|' + path);
      } else {
        receiveData('overlayinfo', kind + '|' + path);
      }
    }
  })JS";

// Uses panTo, while setCenter in the view group uses map.setCenter.
const char kMoveMapCenter[] = R"JS(  function moveMapCenter(point) {
    map.panTo(getPoint(point));
  })JS";

// The stroke options object shared by the line, shape, circle, curve and boundary functions.
const char kGetProperty[] = R"JS(  function getProperty(color, weight, opacity) {
    return {strokeColor: color, strokeWeight: weight, strokeOpacity: opacity};
  })JS";

// removePolyline removes every overlay that is a Polyline instance, whatever its style.
const char kPolylineFunctions[] = R"JS(  function addPolyline(points, color, weight, opacity) {
    var polyline = new %1.Polyline(getPoints(points), getProperty(color, weight, opacity));
    map.addOverlay(polyline);
  }
  function removePolyline() {
    var overlays = map.getOverlays();
    var count = overlays.length;
    for (var i = 0; i < count; ++i) {
      if (overlays[i] instanceof %1.Polyline) {
        map.removeOverlay(overlays[i]);
      }
    }
  })JS";

const char kAddPolygon[] = R"JS(  function addPolygon(points, color, weight, opacity) {
    var polygon = new %1.Polygon(getPoints(points), getProperty(color, weight, opacity));
    map.addOverlay(polygon);
  })JS";

// Needs exactly two '|' pieces and builds the four corners from them: "1,1|3,2" gives (1,1),
// (3,1), (3,2), (1,2).
const char kAddRectangle[] = R"JS(  function addRectangle(points, color, weight, opacity) {
    var list = points.split('|');
    if (list.length != 2) {
      return;
    }
    var start = getPoint(list[0]);
    var end = getPoint(list[1]);
    var corners = [new %1.Point(start.lng, start.lat), new %1.Point(end.lng, start.lat), new %1.Point(end.lng, end.lat), new %1.Point(start.lng, end.lat)];
    var rectangle = new %1.Polygon(corners, getProperty(color, weight, opacity));
    map.addOverlay(rectangle);
  })JS";

// Only the first '|' piece is used, as the centre.
const char kAddCircle[] = R"JS(  function addCircle(points, radius, color, weight, opacity) {
    var list = points.split('|');
    var circle = new %1.Circle(getPoint(list[0]), radius, getProperty(color, weight, opacity));
    map.addOverlay(circle);
  })JS";

// The add-on namespace is mapFlag plus "Lib", so "BMap" gives BMapLib.CurveLine; the curve is left
// editable.
const char kAddCurveLine[] = R"JS(  function addCurveLine(points, color, weight, opacity) {
    var curve = new %1Lib.CurveLine(getPoints(points), getProperty(color, weight, opacity));
    map.addOverlay(curve);
    curve.enableEditing();
  })JS";

// Clears every overlay and the polygons list, then asks the boundary service for the region named
// cityname. Each returned outline becomes a polygon, editable when edit is set, and the view is
// fitted to all of them. The 'boundary' report goes out only when callfun is truthy; an empty
// result leaves the map cleared.
const char kOnlineBoundary[] = R"JS(  var polygons = [];
  function addBoundary(cityname, callfun, edit, color, weight, opacity) {
    map.clearOverlays();
    polygons.length = 0;
    var bdary = new %1.Boundary();
    bdary.get(cityname, function(rs) {
      var count = rs.boundaries.length;
      if (count === 0) {
        return;
      }
      var paths = [];
      var pointArray = [];
      for (var i = 0; i < count; ++i) {
        var ply = new %1.Polygon(rs.boundaries[i], getProperty(color, weight, opacity));
        var path = ply.getPath();
        paths.push(getPathPoints(path).join(';'));
        if (edit) {
          ply.enableEditing();
        }
        polygons.push(ply);
        map.addOverlay(ply);
        pointArray = pointArray.concat(path);
      }
      map.setViewport(pointArray);
      if (callfun) {
        receiveData('boundary', paths.join('|'));
      }
    });
  })JS";

// Keeps the same signature as the online version but draws the outlines in the global boundarys
// from the city file. It ignores the name, report, edit and style arguments: @STYLE@ is replaced
// with getStrokeStyle when the page is built.
const char kLocalBoundary[] = R"JS(  var polygons = [];
  function addBoundary(cityname, callfun, edit, color, weight, opacity) {
    map.clearOverlays();
    var pointArray = [];
    for (var i = 0; i < boundarys.length; ++i) {
      var ply = new %1.Polygon(boundarys[i].points, @STYLE@);
      map.addOverlay(ply);
      pointArray = pointArray.concat(ply.getPath());
    }
    map.setViewport(pointArray);
  })JS";

// Each call replaces all clustered markers with the markers from the new '|' list.
const char kClustererGroup[] = R"JS(  var markerClusterer = new %1Lib.MarkerClusterer(map);
  function addMarkerClusterer(points) {
    markerClusterer.clearMarkers();
    markerClusterer.addMarkers(getMarkers(points));
  })JS";

// A click on any point of the collection reports that point's "lng,lat" under 'pointcollection'.
const char kAddPointCollection[] = R"JS(  function addPointCollection(points, color, size, shape) {
    var options = {color: color, size: size, shape: shape};
    var collection = new %1.PointCollection(getPoints(points), options);
    collection.addEventListener('click', function(e) {
      receiveData('pointcollection', e.point.lng + ',' + e.point.lat);
    });
    map.addOverlay(collection);
  })JS";

// The handlers named in the addEventListener calls are declared after this part; because function
// declarations are hoisted within the one page script, they already exist when these calls run.
// The overlays list collects each completed shape for clearAll.
const char kDrawingToolHead[] = R"JS(  var overlays = [];
  var overlaycomplete = function(e) {
    overlays.push(e.overlay);
  };
  var styleOptions = {
    strokeColor: "red",
    fillColor: "red",
    strokeWeight: 3,
    strokeOpacity: 0.8,
    fillOpacity: 0.6,
    strokeStyle: "solid"
  };
  var drawingManager = new %1Lib.DrawingManager(map, {
    isOpen: false,
    enableDrawingTool: true,
    drawingToolOptions: {
      anchor: BMAP_ANCHOR_TOP_RIGHT,
      offset: new %1.Size(100, 5)
    },
    circleOptions: styleOptions,
    polylineOptions: styleOptions,
    polygonOptions: styleOptions,
    rectangleOptions: styleOptions
  });
  drawingManager.addEventListener('overlaycomplete', overlaycomplete);
  drawingManager.addEventListener('markercomplete', markercomplete);
  drawingManager.addEventListener('polygoncomplete', polygoncomplete);
  drawingManager.addEventListener('polylinecomplete', polylinecomplete);
  drawingManager.addEventListener('rectanglecomplete', rectanglecomplete);)JS";

// One drawn-shape handler: @LIST@ keeps the shape, @KIND@ names message and function.
const char kShapeHandler[] = R"JS(  var @LIST@ = [];
  function @KIND@complete(e, @KIND@) {@REMOVE@
    @LIST@.push(@KIND@);
    var text = '';
    var path = e.getPath();
    for (var i = 0; i < path.length; ++i) {
      if (text != '') {
        text += ',';
      }
      text += path[i].lng + ',' + path[i].lat;
    }
    receiveData('@KIND@', text);
  })JS";

// Put into the rectangle handler only, so each new rectangle removes the earlier ones from the map
// before it is pushed, and only the latest stays visible. The reported text lists all coordinates
// flat, as "lng,lat,lng,lat".
const char kRemoveRectangles[] = R"JS(
    for (var j = 0; j < rectangles.length; ++j) {
      map.removeOverlay(rectangles[j]);
    })JS";

// Keeps only the latest drawn marker on the map and reports its point under 'marker', the same
// type that addClick uses for its info text.
const char kMarkerHandler[] = R"JS(  var markers = [];
  function markercomplete(e, marker) {
    for (var i = 0; i < markers.length; ++i) {
      map.removeOverlay(markers[i]);
    }
    markers.push(marker);
    receiveData('marker', e.point.lng + ',' + e.point.lat);
  })JS";

// Removes only the overlays collected by the drawing tool's overlaycomplete handler and empties
// that list.
const char kClearAll[] = R"JS(  function clearAll() {
    var count = overlays.length;
    for (var i = 0; i < count; ++i) {
      map.removeOverlay(overlays[i]);
    }
    overlays.length = 0;
  })JS";

// Uses p1, p2 and route, which addRoute declares just before this. Only the first plan is read:
// 'routeresult' carries "duration|distance" and 'routepoints' the route paths joined by '|'. The
// search starts only after the callback is set.
const char kRouteCallback[] = R"JS(  route.setSearchCompleteCallback(function(results) {
    if (route.getStatus() != BMAP_STATUS_SUCCESS) {
      return;
    }
    var plan = results.getPlan(0);
    var duration = plan.getDuration(true);
    var distance = plan.getDistance(true);
    var paths = [];
    var count = plan.getNumRoutes(0);
    for (var i = 0; i < count; ++i) {
      paths.push(getPathPoints(plan.getRoute(i).getPath()).join(';'));
    }
    receiveData('routeresult', duration + '|' + distance);
    receiveData('routepoints', paths.join('|'));
  });
  route.search(p1, p2);)JS";

} // namespace

MapBaiDu::MapBaiDu(QObject *parent)
    : QObject(parent)
{
    // Every setting starts from the defaults in reset.
    reset();
}

// routeType is not set here; addRoute reads it only when both addresses are non-empty, and only
// setRotueInfo sets those addresses together with routeType.
void MapBaiDu::reset()
{
    height = 410;
    mapLocal = false;
    saveFile = true;
    title = QStringLiteral("百度地图");
    fileName = QStringLiteral("map_baidu.html");
    cityJsName = QStringLiteral("上海市徐汇区");
    mapFlag = QStringLiteral("BMap");
    mapVersionKey = QStringLiteral("3.0&ak=") + MapServiceConfig::apiKey();
    mapStyleName.clear();
    // Centre as "lng,lat"; when it is empty, addMapSetup centres on mapCenterCity instead.
    mapCenterPoint = QStringLiteral("121.424362,31.175942");
    mapCenterCity = QStringLiteral("上海");
    // 0 is the base map with mapFlag's namespace; addMapSetup uses other namespaces for 1 to 3.
    mapType = 0;
    mapZoom = 12;
    mapMinZoom = 4;
    mapMaxZoom = 19;
    enableMapClick = false;
    enableDragging = true;
    enableScrollWheelZoom = true;
    enableDoubleClickZoom = true;
    enableKeyboard = false;
    enableAnimation = false;
    enableClickPoint = false;
    showNavigationControl = false;
    showOverviewMapControl = false;
    showScaleControl = false;
    showMapTypeControl = false;
    showPanoramaCoverageLayer = false;
    showTrafficControl = false;
    showOverlayTool = false;
    policyType = 0;
    startAddr.clear();
    endAddr.clear();
    markerNames.clear();
    markerAddrs.clear();
    markerPoints.clear();
    strokeColor = QStringLiteral("#FF0000");
    strokeWeight = 3;
    strokeOpacity = 0.5f;
    overlayTypes.clear();
    overlayPoints.clear();
}

// The parts must run in this order: the map variable must exist before the library's variables
// that take it, and the route and overlay parts call functions from the library.
QString MapBaiDu::newMap()
{
    QStringList page;
    addHead(page);
    addBody(page);
    addMapSetup(page);
    addScriptLibrary(page);
    addInitialMarkers(page);
    addDrawingTool(page);
    addStaticOverlays(page);
    addRoute(page);
    // Closes the script element that addBody opens.
    page << QStringLiteral("</script>") << QStringLiteral("</html>");
    const QString text = page.join(QStringLiteral("\r\n"));

    // When the file cannot be opened, nothing is written, but the text is still returned.
    if (saveFile && !fileName.isEmpty()) {
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream stream(&file);
            stream.setCodec("utf-8");
            stream << text;
        }
    }
    return text;
}

// With the defaults this gives {strokeColor:"#FF0000", strokeWeight:3, strokeOpacity:0.5}; the
// colour goes through jsString, so it stays one string literal.
QString MapBaiDu::getStrokeStyle() const
{
    return QStringLiteral("{strokeColor:%1, strokeWeight:%2, strokeOpacity:%3}")
        .arg(jsString(strokeColor))
        .arg(strokeWeight)
        .arg(QString::number(double(strokeOpacity), 'g', 6));
}

// Replaces every "%1" with mapFlag as plain text, not through arg, and splits on '\n' so each
// script line becomes one page entry. The later CRLF join turns these into CRLF breaks. script is
// taken by value, so the templates stay untouched.
void MapBaiDu::appendScript(QStringList &page, QString script) const
{
    page << script.replace(QLatin1String("%1"), mapFlag).split(QLatin1Char('\n'));
}

void MapBaiDu::addHead(QStringList &page) const
{
    page << QStringLiteral("<html>") << QStringLiteral("<head>");
    page << QStringLiteral("<title>%1</title>").arg(title.toHtmlEscaped());
    page << QStringLiteral("<meta charset=\"utf-8\">");
    page << QStringLiteral("<meta name=\"viewport\" content=\"initial-scale=1, maximum-scale=1, "
                           "user-scalable=no, width=device-width\">");
    page << QStringLiteral("<style type=\"text/css\">");
    page << QStringLiteral("  html,body{font-family:微软雅黑;height:100%;width:100%;margin:0px;padding:0px;}");
    page << QStringLiteral("  .anchorBL{opacity:0;}");
    // A route page has a fixed-height map plus a result block, which addRoute names as the route's
    // panel.
    if (!startAddr.isEmpty()) {
        page << QStringLiteral("  #map{height:%1px;width:100%;}").arg(height);
        page << QStringLiteral("  #result,#result table{width:100%;font-size:12px;}");
    } else {
        page << QStringLiteral("  #map{height:100%;width:100%;border-radius: 10px;}");
    }
    page << QStringLiteral("  ::-webkit-scrollbar{width:0.8em;}")
         << QStringLiteral("  ::-webkit-scrollbar-track{background:rgb(241,241,241);}")
         << QStringLiteral("  ::-webkit-scrollbar-thumb{background:rgb(188,188,188);}");
    page << QStringLiteral("</style>");
    // The channel client is loaded first so the body script can build QWebChannel.
    page << scriptLine(QLatin1String(kChannelScript));

    // The API layer stands in for the web-map API in both modes; a map type
    // the API does not know gets no API online, as before.
    const bool loadApi = mapLocal || mapType <= 3;
    if (loadApi) {
        page << linkLine(layerFile("leaflet/leaflet.css"));
        page << scriptLine(layerFile("leaflet/leaflet.js"));
        page << scriptLine(layerFile("bmapapi.js"));
    }
    page << linkLine(layerFile("leaflet/MarkerCluster.css"));
    page << linkLine(layerFile("leaflet/MarkerCluster.Default.css"));
    page << scriptLine(layerFile("leaflet/leaflet.markercluster.js"));
    page << scriptLine(layerFile("bmaplib.js"));
    // The local boundary scripts read a global named boundarys, which no other part of the page
    // declares.
    if (mapLocal) {
        // The city outline is data the operator keeps in the data folder.
        page << scriptLine(QStringLiteral("citypointjs/%1.js")
                               .arg(QString::fromLatin1(QUrl::toPercentEncoding(cityJsName))));
    }
    // drawingmanager.js provides the DrawingManager that addDrawingTool creates.
    if (showOverlayTool) {
        page << scriptLine(layerFile("drawingmanager.js"));
        page << linkLine(layerFile("drawingmanager.css"));
    }
    page << QStringLiteral("</head>");
}

// receiveData depends on window.objName, which is set only inside the channel callback.
void MapBaiDu::addBody(QStringList &page) const
{
    page << QStringLiteral("<body>") << QStringLiteral("  <div id='map'></div>");
    if (!startAddr.isEmpty())
        page << QStringLiteral("  <div id='result'></div>");
    page << QStringLiteral("</body>");
    page << QStringLiteral("<script type=\"text/javascript\">");
    page << QStringLiteral("  function receiveData(type, data) {")
         << QStringLiteral("    window.objName.receiveData(type, data);") << QStringLiteral("  }");
    // The channel connects only after the whole page script has run, so its
    // functions exist by then: the station may call them from now on. The
    // load number names the page the report comes from.
    page << QStringLiteral("  new QWebChannel(qt.webChannelTransport, "
                           "function(channel){window.objName = channel.objects.objName;"
                           " receiveData('ready', window.stationPageSerial);})");
}

// The centre goes through jsPointArgs, so "121.424362,31.175942" yields two bare numbers; an empty
// centre gives empty arguments and a city-name centre below.
void MapBaiDu::addMapSetup(QStringList &page) const
{
    const QString center = jsPointArgs(mapCenterPoint);
    if (mapType == 0) {
        page << QStringLiteral("  var map = new %1.Map('map', {minZoom:%2, maxZoom:%3, enableMapClick:%4, "
                               "mapType:%5});")
                    .arg(mapFlag)
                    .arg(mapMinZoom)
                    .arg(mapMaxZoom)
                    .arg(QLatin1String(jsBool(enableMapClick)), QStringLiteral("BMAP_NORMAL_MAP"));
        // The point variable feeds the centreAndZoom line below.
        page << QStringLiteral("  var point = new %1.Point(%2);").arg(mapFlag, center);
    } else if (!mapLocal && (mapType == 1 || mapType == 2)) {
        page << QStringLiteral("  var map = new BMapGL.Map('map');");
        page << QStringLiteral("  var point = new BMapGL.Point(%1);").arg(center);
        if (mapType == 1)
            page << QStringLiteral("  map.setMapType(BMAP_EARTH_MAP);");
    } else if (!mapLocal && mapType == 3) {
        page << QStringLiteral("  var subwayCityName = %1;").arg(jsString(mapCenterCity));
        page << QStringLiteral("  var list = BMapSub.SubwayCitiesList;")
             << QStringLiteral("  var subwaycity = null;") << QStringLiteral("  var count = list.length;")
             << QStringLiteral("  for (var i = 0; i < count; ++i) {")
             << QStringLiteral("    if (list[i].name === subwayCityName) {")
             << QStringLiteral("      subwaycity = list[i];") << QStringLiteral("      break;")
             << QStringLiteral("    }") << QStringLiteral("  }");
        // The subway map is created from the city code of the list entry whose name matches
        // mapCenterCity.
        page << QStringLiteral("  var map = new BMapSub.Subway('map', subwaycity.citycode);");
        page << QStringLiteral("  var zoomControl = new BMapSub.ZoomControl({")
             << QStringLiteral("  anchor: BMAPSUB_ANCHOR_BOTTOM_RIGHT,")
             << QStringLiteral("  offset: new BMapSub.Size(10,100)") << QStringLiteral("  });");
        page << QStringLiteral("  map.addControl(zoomControl);") << QStringLiteral("  map.setZoom(0.5);");
    }

    // The subway map is chosen by its city; it gets no centre line.
    if (mapType != 3) {
        if (!mapCenterPoint.isEmpty())
            page << QStringLiteral("  map.centerAndZoom(point, %1);").arg(mapZoom);
        else
            page << QStringLiteral("  map.centerAndZoom(%1, %2);").arg(jsString(mapCenterCity)).arg(mapZoom);
    }
    // The 2 view of the online map also gets a fixed heading and tilt.
    if (!mapLocal && mapType == 2)
        page << QStringLiteral("  map.setHeading(64.5);") << QStringLiteral("  map.setTilt(73);");

    if (enableDragging)
        page << QStringLiteral("  map.enableDragging();");
    if (enableScrollWheelZoom)
        page << QStringLiteral("  map.enableScrollWheelZoom();");
    if (enableDoubleClickZoom)
        page << QStringLiteral("  map.enableDoubleClickZoom();");
    if (enableKeyboard)
        page << QStringLiteral("  map.enableKeyboard();");
    page << QStringLiteral("  map.enableInertialDragging();") << QStringLiteral("  map.enableContinuousZoom();")
         << QStringLiteral("  map.enablePinchToZoom();") << QStringLiteral("  map.enableAutoResize();");

    // The control lines are collected first so one pass can swap every %1 for mapFlag; the loop
    // edits the list entries in place.
    QStringList controls;
    if (showNavigationControl)
        controls << QStringLiteral("  map.addControl(new %1.NavigationControl({anchor:BMAP_ANCHOR_TOP_LEFT, "
                                   "type:BMAP_NAVIGATION_CONTROL_LARGE}));");
    if (showOverviewMapControl)
        controls << QStringLiteral("  map.addControl(new %1.OverviewMapControl({anchor:BMAP_ANCHOR_BOTTOM_RIGHT, "
                                   "isOpen:1}));");
    if (showScaleControl)
        controls << QStringLiteral("  map.addControl(new %1.ScaleControl({anchor:BMAP_ANCHOR_BOTTOM_RIGHT}));");
    if (showMapTypeControl)
        controls << QStringLiteral("  map.addControl(new %1.MapTypeControl({mapTypes:[BMAP_NORMAL_MAP,"
                                   "BMAP_SATELLITE_MAP,BMAP_HYBRID_MAP]}));");
    if (showPanoramaCoverageLayer)
        controls << QStringLiteral("  map.addTileLayer(new %1.PanoramaCoverageLayer());")
                 << QStringLiteral("  var ctrlPan = new %1.PanoramaControl();")
                 << QStringLiteral("  ctrlPan.setOffset(new %1.Size(20, 50));")
                 << QStringLiteral("  map.addControl(ctrlPan);");
    // The traffic control is added only when the page is not in local mode.
    if (showTrafficControl && !mapLocal)
        controls << QStringLiteral("  var ctrlTra = new %1Lib.TrafficControl({showPanel:false});")
                 << QStringLiteral("  ctrlTra.setAnchor(BMAP_ANCHOR_BOTTOM_RIGHT);")
                 << QStringLiteral("  map.addControl(ctrlTra);");
    for (QString &line : controls)
        page << line.replace(QLatin1String("%1"), mapFlag);

    if (!mapStyleName.isEmpty())
        page << QStringLiteral("  map.setMapStyle({style:%1});").arg(jsString(mapStyleName));
    // Each map click reports "lng,lat" under 'point'.
    if (enableClickPoint) {
        page << QStringLiteral("  map.addEventListener('click', function(e) {")
             << QStringLiteral("    var point = e.point.lng + ',' + e.point.lat;")
             << QStringLiteral("    receiveData('point', point);") << QStringLiteral("  });");
    }
}

// The function declarations are hoisted, but the top-level var lines (convert, geo, local,
// polygons, markerClusterer) run in this order and need the map created just before.
void MapBaiDu::addScriptLibrary(QStringList &page) const
{
    appendScript(page, QString::fromUtf8(kPointFunctions));
    appendScript(page, QString::fromUtf8(kGetMarkers));
    appendScript(page, QString::fromUtf8(kGetPathPoints));
    appendScript(page, QString::fromUtf8(kGetBounds));
    appendScript(page, QString::fromUtf8(kGetBoundary));
    appendScript(page, QString::fromUtf8(kGetZoom));
    appendScript(page, QString::fromUtf8(kViewGroup));
    appendScript(page, QString::fromUtf8(kGeocoderGroup));
    appendScript(page, QString::fromUtf8(kSearchGroup));
    appendScript(page, QString::fromUtf8(kAddClick));
    // The icon texts are put in before appendScript's %1 pass, so addMarker compares against the
    // literal addresses.
    appendScript(page, QString::fromUtf8(kAddMarker)
                           .replace(QLatin1String("@FOX@"), QLatin1String(kFoxIcon))
                           .replace(QLatin1String("@SPRITE@"), QLatin1String(kSpriteIcon)));
    appendScript(page, QString::fromUtf8(kMoveMarker));
    appendScript(page, QString::fromUtf8(kDeleteMarker));
    appendScript(page, QString::fromUtf8(kDeleteOverlay));
    appendScript(page, QString::fromUtf8(kGetOverlayInfo));
    appendScript(page, QString::fromUtf8(kMoveMapCenter));
    appendScript(page, QString::fromUtf8(kGetProperty));
    appendScript(page, QString::fromUtf8(kPolylineFunctions));
    appendScript(page, QString::fromUtf8(kAddPolygon));
    appendScript(page, QString::fromUtf8(kAddRectangle));
    appendScript(page, QString::fromUtf8(kAddCircle));
    appendScript(page, QString::fromUtf8(kAddCurveLine));
    addBoundaryFunction(page);
    appendScript(page, QString::fromUtf8(kClustererGroup));
    appendScript(page, QString::fromUtf8(kAddPointCollection));
}

// Only one addBoundary is emitted: the local version draws the city file's outlines, the online
// one asks the boundary service.
void MapBaiDu::addBoundaryFunction(QStringList &page) const
{
    if (!mapLocal) {
        appendScript(page, QString::fromUtf8(kOnlineBoundary));
        return;
    }
    appendScript(page, QString::fromUtf8(kLocalBoundary).replace(QLatin1String("@STYLE@"), getStrokeStyle()));
}

// Nothing is emitted unless the three lists are non-empty and of equal length. Each name, address
// and point becomes a string literal, and addMarker splits the point. Marker i gets action 2, so a
// click reports its text, and sprite tile i; with three markers the tiles sit at 0, -25 and -50.
void MapBaiDu::addInitialMarkers(QStringList &page) const
{
    const int count = markerNames.size();
    if (count < 1 || markerAddrs.size() != count || markerPoints.size() != count)
        return;
    page << QStringLiteral("  var markers = [");
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        entries << QStringLiteral("    {name: %1, addr: %2, point: %3}")
                       .arg(jsString(markerNames.at(i)), jsString(markerAddrs.at(i)),
                            jsString(markerPoints.at(i)));
    }
    // All entries form one page item joined by ",\r\n", which matches the CRLF join used for the
    // rest of the page.
    page << entries.join(QStringLiteral(",\r\n"));
    page << QStringLiteral("  ];");
    page << QStringLiteral("  for (var i = 0; i < markers.length; ++i) {")
         << QStringLiteral("    iconfile = '%1';").arg(QLatin1String(kSpriteIcon))
         << QStringLiteral("    addMarker(markers[i].name, markers[i].addr, '', '', 60, markers[i].point, 2, 0, "
                           "iconfile, i);")
         << QStringLiteral("  }");
}

// Runs only with the overlay tool shown, matching the drawing manager files loaded in addHead.
void MapBaiDu::addDrawingTool(QStringList &page) const
{
    if (!showOverlayTool)
        return;
    appendScript(page, QString::fromUtf8(kDrawingToolHead));
    const auto shapeHandler = [&](const char *list, const char *kind, const char *remove) {
        appendScript(page, QString::fromUtf8(kShapeHandler)
                               .replace(QLatin1String("@LIST@"), QLatin1String(list))
                               .replace(QLatin1String("@KIND@"), QLatin1String(kind))
                               .replace(QLatin1String("@REMOVE@"), QString::fromUtf8(remove)));
    };
    // The polygon handler declares polygons again, resetting it at load time; drawn polygons then
    // go into the array that getBoundary reads.
    shapeHandler("polygons", "polygon", "");
    shapeHandler("polylines", "polyline", "");
    appendScript(page, QString::fromUtf8(kMarkerHandler));
    // Only the rectangle handler gets the removal step.
    shapeHandler("rectangles", "rectangle", kRemoveRectangles);
    appendScript(page, QString::fromUtf8(kClearAll));
}

// overlayTypes and overlayPoints pair by index and must be of equal, non-zero length. Variables
// are numbered from 1, so a marker at index 0 becomes marker1.
void MapBaiDu::addStaticOverlays(QStringList &page) const
{
    if (overlayTypes.isEmpty() || overlayTypes.size() != overlayPoints.size())
        return;
    const int n = overlayTypes.size();
    // The pattern's %1 takes mapFlag at every place it appears and %2 the point arguments, so
    // ["1,2","3,4"] gives "new BMap.Point(1,2),new BMap.Point(3,4)".
    const auto pointsOf = [this](const QStringList &list, const char *pattern) {
        QStringList parts;
        for (const QString &p : list)
            parts << QString::fromLatin1(pattern).arg(mapFlag, jsPointArgs(p));
        return parts.join(QLatin1Char(','));
    };
    for (int i = 0; i < n; ++i) {
        const QString number = QString::number(i + 1);
        const QStringList list = overlayPoints.at(i);
        const QString style = getStrokeStyle();
        // value(0) gives an empty text for an empty list, which jsPointArgs turns into empty
        // arguments.
        const QString first = list.value(0);
        QString name;
        switch (overlayTypes.at(i)) {
        case OverlayType_Marker:
            name = QStringLiteral("marker") + number;
            page << QStringLiteral("  var %1 = new %2.Marker(new %2.Point(%3));").arg(name, mapFlag, jsPointArgs(first));
            break;
        case OverlayType_Polyline:
        case OverlayType_Polygon: {
            const bool line = overlayTypes.at(i) == OverlayType_Polyline;
            name = (line ? QStringLiteral("polyline") : QStringLiteral("polygon")) + number;
            page << QStringLiteral("  var %1 = new %2.%3([%4], %5);")
                        .arg(name, mapFlag, line ? QStringLiteral("Polyline") : QStringLiteral("Polygon"),
                             pointsOf(list, "new %1.Point(%2)"), style);
            break;
        }
        case OverlayType_Rectangle: {
            // A rectangle needs two corners; skipping here also skips the addOverlay line.
            if (list.size() < 2)
                continue;
            name = QStringLiteral("rectangle") + number;
            const QString start = QStringLiteral("pStart") + number;
            const QString end = QStringLiteral("pEnd") + number;
            page << QStringLiteral("  var %1 = new %2.Point(%3);").arg(start, mapFlag, jsPointArgs(first));
            page << QStringLiteral("  var %1 = new %2.Point(%3);").arg(end, mapFlag, jsPointArgs(list.at(1)));
            page << QStringLiteral("  var %1 = new %2.Polygon([").arg(name, mapFlag);
            page << QStringLiteral("    new %1.Point(%2.lng, %2.lat),").arg(mapFlag, start);
            page << QStringLiteral("    new %1.Point(%2.lng, %3.lat),").arg(mapFlag, end, start);
            page << QStringLiteral("    new %1.Point(%2.lng, %2.lat),").arg(mapFlag, end);
            page << QStringLiteral("    new %1.Point(%2.lng, %3.lat)").arg(mapFlag, start, end);
            page << QStringLiteral("  ], %1);").arg(style);
            break;
        }
        case OverlayType_Circle: {
            if (list.size() < 2)
                continue;
            bool ok = false;
            // Only whole numbers count: "500" gives 500, while "500.5" or "" fail and give 0.
            int radius = list.at(1).toInt(&ok, 10);
            if (!ok)
                radius = 0;
            name = QStringLiteral("circle") + number;
            const QString centre = QStringLiteral("point") + number;
            page << QStringLiteral("  var %1 = new %2.Point(%3);").arg(centre, mapFlag, jsPointArgs(first));
            page << QStringLiteral("  var %1 = new %2.Circle(%3, %4, %5);")
                        .arg(name, mapFlag, centre, QString::number(radius), style);
            break;
        }
        case OverlayType_CurveLine: {
            name = QStringLiteral("curveline") + number;
            const QString points = QStringLiteral("points") + number;
            page << QStringLiteral("  var %1 = [%2];").arg(points, pointsOf(list, "new %1.Point(%2)"));
            page << QStringLiteral("  var %1 = new %2Lib.CurveLine(%3, %4);").arg(name, mapFlag, points, style);
            break;
        }
        // No variable name is set, so the generic addOverlay step is skipped: the polygons are
        // added inside the generated loop.
        case OverlayType_Boundary:
            if (mapLocal) {
                page << QStringLiteral("  var pointArray = [];") << QStringLiteral("  var count = boundarys.length;")
                     << QStringLiteral("  for (var i = 0; i < count; ++i) {")
                     << QStringLiteral("    var ply = new %1.Polygon(boundarys[i].points, %2);").arg(mapFlag, style)
                     << QStringLiteral("    map.addOverlay(ply);")
                     << QStringLiteral("    pointArray = pointArray.concat(ply.getPath());")
                     << QStringLiteral("  }") << QStringLiteral("  map.setViewport(pointArray);");
            } else {
                // The first point text is the region name. Once the result arrives, the callback
                // clears every overlay on the map, including those added before it, and draws the
                // outlines.
                page << QStringLiteral("  var bdary = new %1.Boundary();").arg(mapFlag)
                     << QStringLiteral("  bdary.get(%1, function(rs) {").arg(jsString(first))
                     << QStringLiteral("    map.clearOverlays();")
                     << QStringLiteral("    var count = rs.boundaries.length;")
                     << QStringLiteral("    if (count === 0) {") << QStringLiteral("      return;")
                     << QStringLiteral("    }") << QStringLiteral("    var paths = [];")
                     << QStringLiteral("    var pointArray = [];")
                     << QStringLiteral("    for (var i = 0; i < count; ++i) {")
                     << QStringLiteral("      var ply = new %1.Polygon(rs.boundaries[i], %2);").arg(mapFlag, style)
                     << QStringLiteral("      var path = ply.getPath();")
                     << QStringLiteral("      paths.push(getPathPoints(path).join(';'));")
                     << QStringLiteral("      map.addOverlay(ply);")
                     << QStringLiteral("      pointArray = pointArray.concat(path);") << QStringLiteral("    }")
                     << QStringLiteral("    map.setViewport(pointArray);")
                     << QStringLiteral("    receiveData('boundary', paths.join('|'));")
                     << QStringLiteral("  });");
            }
            break;
        // The clusterer receives its markers directly; no name is set, so they are not also added
        // as plain overlays.
        case OverlayType_MarkerClusterer:
            page << QStringLiteral("  var markers = [%1];").arg(pointsOf(list, "new %1.Marker(new %1.Point(%2))"));
            page << QStringLiteral("  var markerClusterer = new %1Lib.MarkerClusterer(map, {markers: markers});")
                        .arg(mapFlag);
            break;
        default:
            break;
        }
        // Boundary, clusterer and unknown types leave name empty and get no addOverlay line.
        if (name.isEmpty())
            continue;
        page << QStringLiteral("  map.addOverlay(%1);").arg(name);
        // Fixed markers bounce and curve lines stay editable.
        if (overlayTypes.at(i) == OverlayType_Marker)
            page << QStringLiteral("  %1.setAnimation(BMAP_ANIMATION_BOUNCE);").arg(name);
        else if (overlayTypes.at(i) == OverlayType_CurveLine)
            page << QStringLiteral("  %1.enableEditing();").arg(name);
    }
}

void MapBaiDu::addRoute(QStringList &page) const
{
    static const char *const kinds[] = {"TransitRoute", "DrivingRoute", "WalkingRoute", "RidingRoute"};
    // A route kind the API does not know would leave `route` undefined.
    if (startAddr.isEmpty() || endAddr.isEmpty() || routeType > 3)
        return;
    // The comma test looks only at startAddr, so both addresses must take the same form:
    // "121.4,31.1" becomes getPoint("121.4,31.1"), while a plain address stays a string.
    if (!startAddr.contains(QLatin1Char(','))) {
        page << QStringLiteral("  var p1 = %1;").arg(jsString(startAddr));
        page << QStringLiteral("  var p2 = %1;").arg(jsString(endAddr));
    } else {
        page << QStringLiteral("  var p1 = getPoint(%1);").arg(jsString(startAddr));
        page << QStringLiteral("  var p2 = getPoint(%1);").arg(jsString(endAddr));
    }
    // The result panel is the div that addBody adds when startAddr is non-empty; policyType is
    // written as a bare number.
    const QString options =
        QStringLiteral("{renderOptions:{map:map, panel:\"result\"}, policy:%1}").arg(policyType);
    // routeType indexes kinds: 0 transit, 1 driving, 2 walking, 3 riding.
    page << QStringLiteral("  var route = new %1.%2(map, %3);")
                .arg(mapFlag, QLatin1String(kinds[routeType]), options);
    // The callback is appended after route exists, and it starts the search itself.
    appendScript(page, QString::fromUtf8(kRouteCallback));
}

void MapBaiDu::setHeight(int height) { this->height = height; }
void MapBaiDu::setMapLocal(bool mapLocal) { this->mapLocal = mapLocal; }
void MapBaiDu::setSaveFile(bool saveFile) { this->saveFile = saveFile; }
bool MapBaiDu::getSaveFile() { return saveFile; }
void MapBaiDu::setTitle(const QString &title) { this->title = title; }
void MapBaiDu::setFileName(const QString &fileName) { this->fileName = fileName; }
void MapBaiDu::setCityJsName(const QString &cityJsName) { this->cityJsName = cityJsName; }
// mapFlag replaces every %1 in the scripts and is the prefix of the "Lib" add-on names, so "BMap"
// also gives BMapLib.
void MapBaiDu::setMapFlag(const QString &mapFlag) { this->mapFlag = mapFlag; }
void MapBaiDu::setMapVersionKey(const QString &mapVersionKey) { this->mapVersionKey = mapVersionKey; }
void MapBaiDu::setMapStyleName(const QString &mapStyleName) { this->mapStyleName = mapStyleName; }
void MapBaiDu::setMapCenterPoint(const QString &mapCenterPoint) { this->mapCenterPoint = mapCenterPoint; }
void MapBaiDu::setMapCenterCity(const QString &mapCenterCity) { this->mapCenterCity = mapCenterCity; }
// Chooses the branch in addMapSetup: 0 base map, 1 and 2 the online BMapGL map, 3 the subway map.
void MapBaiDu::setMapType(uchar mapType) { this->mapType = mapType; }
void MapBaiDu::setMapZoom(uchar mapZoom) { this->mapZoom = mapZoom; }
uchar MapBaiDu::getMapZoom() { return mapZoom; }
// The minimum and maximum zoom reach the page only in the options of the type 0 map.
void MapBaiDu::setMapMinZoom(uchar mapMinZoom) { this->mapMinZoom = mapMinZoom; }
void MapBaiDu::setMapMaxZoom(uchar mapMaxZoom) { this->mapMaxZoom = mapMaxZoom; }
void MapBaiDu::setEnableMapClick(bool enableMapClick) { this->enableMapClick = enableMapClick; }
void MapBaiDu::setEnableDragging(bool enableDragging) { this->enableDragging = enableDragging; }
void MapBaiDu::setEnableScrollWheelZoom(bool enableScrollWheelZoom) { this->enableScrollWheelZoom = enableScrollWheelZoom; }
void MapBaiDu::setEnableDoubleClickZoom(bool enableDoubleClickZoom) { this->enableDoubleClickZoom = enableDoubleClickZoom; }
void MapBaiDu::setEnableKeyboard(bool enableKeyboard) { this->enableKeyboard = enableKeyboard; }
void MapBaiDu::setEnableAnimation(bool enableAnimation) { this->enableAnimation = enableAnimation; }
void MapBaiDu::setEnableClickPoint(bool enableClickPoint) { this->enableClickPoint = enableClickPoint; }
void MapBaiDu::setShowNavigationControl(bool showNavigationControl) { this->showNavigationControl = showNavigationControl; }
void MapBaiDu::setShowOverviewMapControl(bool showOverviewMapControl) { this->showOverviewMapControl = showOverviewMapControl; }
void MapBaiDu::setShowScaleControl(bool showScaleControl) { this->showScaleControl = showScaleControl; }
void MapBaiDu::setShowMapTypeControl(bool showMapTypeControl) { this->showMapTypeControl = showMapTypeControl; }
void MapBaiDu::setShowPanoramaCoverageLayer(bool showPanoramaCoverageLayer) { this->showPanoramaCoverageLayer = showPanoramaCoverageLayer; }
void MapBaiDu::setShowTrafficControl(bool showTrafficControl) { this->showTrafficControl = showTrafficControl; }
void MapBaiDu::setShowOverlayTool(bool showOverlayTool) { this->showOverlayTool = showOverlayTool; }
void MapBaiDu::setStrokeColor(const QString &strokeColor) { this->strokeColor = strokeColor; }
void MapBaiDu::setStrokeWeight(int strokeWeight) { this->strokeWeight = strokeWeight; }
void MapBaiDu::setStrokeOpacity(float strokeOpacity) { this->strokeOpacity = strokeOpacity; }

// The three lists pair by index; addInitialMarkers ignores them unless their lengths match.
void MapBaiDu::setMarkerInfo(const QStringList &markerNames, const QStringList &markerAddrs,
                             const QStringList &markerPoints)
{
    this->markerNames = markerNames;
    this->markerAddrs = markerAddrs;
    this->markerPoints = markerPoints;
}

// Stores the route settings that addRoute reads.
void MapBaiDu::setRotueInfo(uchar routeType, uchar policyType, const QString &startAddr,
                            const QString &endAddr)
{
    this->routeType = routeType;
    this->policyType = policyType;
    this->startAddr = startAddr;
    this->endAddr = endAddr;
}

// Each points list goes with the type at the same index; for a boundary, the first entry is the
// region name.
void MapBaiDu::setOverlayInfo(QList<OverlayType> &overlayTypes, const QList<QStringList> &overlayPoints)
{
    this->overlayTypes = overlayTypes;
    this->overlayPoints = overlayPoints;
}
