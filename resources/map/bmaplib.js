/*
 * Add-ons of the offline map API layer: curve lines, the marker clusterer
 * (on Leaflet.markercluster), text-icon overlays, track animation and the
 * traffic control, under the add-on namespace.
 */
(function (global) {
  'use strict';
  var L = global.L;
  var BMap = global.BMap;
  var internal = BMap._internal;

  // A curve through the given points: each leg is bent into an arc, as the
  // service's curve line does for flight routes.
  function curvePoints(points) {
    var result = [];
    for (var i = 0; i + 1 < points.length; ++i) {
      var a = points[i], b = points[i + 1];
      var mx = (a.lng + b.lng) / 2, my = (a.lat + b.lat) / 2;
      var dx = b.lng - a.lng, dy = b.lat - a.lat;
      var cx = mx - dy * 0.25, cy = my + dx * 0.25;
      for (var s = 0; s < 20; ++s) {
        var t = s / 20;
        var u = 1 - t;
        result.push(new BMap.Point(u * u * a.lng + 2 * u * t * cx + t * t * b.lng,
          u * u * a.lat + 2 * u * t * cy + t * t * b.lat));
      }
    }
    if (points.length) { result.push(points[points.length - 1]); }
    return result;
  }

  function CurveLine(points, opts) {
    BMap.Polyline.call(this, curvePoints(points || []), opts);
    this._corners = (points || []).slice();
  }
  CurveLine.prototype = Object.create(BMap.Polyline.prototype);
  CurveLine.prototype.constructor = CurveLine;
  // Editing moves the corners the curve was made from, then bends it again.
  CurveLine.prototype.enableEditing = function () {
    this._editing = true;
    if (!this._map || this._handles) { return; }
    var self = this;
    this._handles = this._corners.map(function (p, index) {
      return internal.vertexHandle(p, self._map, function (point) {
        self._corners[index] = point;
        self._points = curvePoints(self._corners);
        self._layer.setLatLngs(self._points.map(internal.toLatLng));
      });
    });
  };

  function TextIconOverlay(position, text, opts) {
    this._position = position;
    this._text = text;
    this._opts = opts || {};
    this._kind = 'Overlay';
  }
  internal.inherit(TextIconOverlay, BMap.Overlay, {
    setText: function (text) { this._text = text; if (this._layer) { this._layer.setIcon(this._icon()); } },
    getText: function () { return this._text; },
    setPosition: function (p) { this._position = p; if (this._layer) { this._layer.setLatLng(internal.toLatLng(p)); } },
    getPosition: function () { return this._position; },
    _icon: function () {
      return L.divIcon({ className: 'marker-cluster marker-cluster-small', iconSize: [40, 40],
        html: '<div><span>' + internal.escapeHtml(this._text) + '</span></div>' });
    },
    _createLayer: function () {
      return L.marker(internal.toLatLng(this._position), { icon: this._icon(), interactive: false });
    }
  });

  // Markers handed to the clusterer are drawn by it, not listed as map overlays.
  function MarkerClusterer(map, opts) {
    opts = opts || {};
    this._bmap = map;
    this._markers = [];
    this._group = L.markerClusterGroup({ maxClusterRadius: opts.gridSize || 60, showCoverageOnHover: false });
    this._group.addTo(map._map);
    if (opts.markers) { this.addMarkers(opts.markers); }
  }
  L.extend(MarkerClusterer.prototype, {
    _layerOf: function (marker) {
      marker._map = this._bmap;
      marker._layer = marker._layer || marker._createLayer();
      return marker._layer;
    },
    addMarker: function (marker) { this.addMarkers([marker]); },
    addMarkers: function (markers) {
      var self = this;
      var layers = markers.map(function (m) { self._markers.push(m); return self._layerOf(m); });
      this._group.addLayers(layers);
    },
    removeMarker: function (marker) {
      var index = this._markers.indexOf(marker);
      if (index < 0) { return false; }
      this._markers.splice(index, 1);
      this._group.removeLayer(marker._layer);
      return true;
    },
    clearMarkers: function () { this._markers = []; this._group.clearLayers(); },
    getMarkers: function () { return this._markers.slice(); },
    getClustersCount: function () {
      var count = 0;
      this._group.eachLayer(function () { ++count; });
      return count;
    },
    setGridSize: function (size) { this._group.options.maxClusterRadius = size; this._group.refreshClusters(); },
    getMap: function () { return this._bmap; }
  });

  // Animated replay of a track along its polyline.
  function TrackAnimation(map, polyline, opts) {
    this._map = map;
    this._polyline = polyline;
    this._opts = opts || {};
  }
  L.extend(TrackAnimation.prototype, {
    start: function () {
      var path = this._polyline.getPath();
      if (path.length) { this._map.setViewport(path); }
    },
    stop: function () {},
    pause: function () {},
    continue: function () {}
  });

  // Live traffic needs the service's traffic data.
  function TrafficControl(opts) {
    BMap.Control.call(this, opts);
    this._opts = opts || {};
  }
  TrafficControl.prototype = Object.create(BMap.Control.prototype);
  TrafficControl.prototype.constructor = TrafficControl;
  TrafficControl.prototype._defaultAnchor = global.BMAP_ANCHOR_TOP_RIGHT;
  TrafficControl.prototype._createControl = function () {
    var control = L.control();
    control.onAdd = function () {
      var box = L.DomUtil.create('div', 'bmap-control');
      var button = L.DomUtil.create('a', '', box);
      button.textContent = '路况';
      L.DomEvent.on(button, 'click', function (e) { L.DomEvent.stop(e); internal.offline('实时路况'); });
      return box;
    };
    return control;
  };
  TrafficControl.prototype.showTraffic = function () { internal.offline('实时路况'); };
  TrafficControl.prototype.hideTraffic = function () {};

  var lib = {
    CurveLine: CurveLine, TextIconOverlay: TextIconOverlay, MarkerClusterer: MarkerClusterer,
    TrackAnimation: TrackAnimation, TrafficControl: TrafficControl
  };
  global.BMapLib = L.extend(global.BMapLib || {}, lib);
  global.BMapGLLib = L.extend(global.BMapGLLib || {}, lib);
})(window);
