/*
 * Web-map API layer of the ground station's map page. It offers the
 * constructors, methods, events and constants that the generated page uses,
 * on top of Leaflet, and shows the map service's tiles in its own Mercator
 * projection and tile numbering: online from the tile servers the station
 * names, with the offline tile store (tiles, tiles_hybrid, tiles_self beside
 * the page) as fallback, offline from the store alone. Region outlines are the
 * station's own files; other services that need a server answer with no
 * result and a notice on the page.
 */
(function (global) {
  'use strict';
  var L = global.L;

  // ---------------------------------------------------------------- projection
  // Longitude/latitude (BD-09) to the map service's Mercator metres: six
  // latitude bands of polynomial coefficients.
  var BAND_LIMITS = [75, 60, 45, 30, 15, 0];
  var BAND_ROWS = [
    [-0.0015702102444, 111320.7020616939, 1704480524535203, -10338987376042340, 26112667856603880,
      -35149669176653700, 26595700718403920, -10725012454188240, 1800819912950474, 82.5],
    [0.0008277824516172526, 111320.7020463578, 647795574.6671607, -4082003173.641316, 10774905663.51142,
      -15171875531.51559, 12053065338.62167, -5124939663.577472, 913311935.9512032, 67.5],
    [0.00337398766765, 111320.7020202162, 4481351.045890365, -23393751.19931662, 79682215.47186455,
      -115964993.2797253, 97236711.15602145, -43661946.33752821, 8477230.501135234, 52.5],
    [0.00220636496208, 111320.7020209128, 51751.86112841131, 3796837.749470245, 992013.7397791013,
      -1221952.21711287, 1340652.697009075, -620943.6990984312, 144416.9293806241, 37.5],
    [-0.0003441963504368392, 111320.7020576856, 278.2353980772752, 2485758.690035394, 6070.750963243378,
      54821.18345352118, 9540.606633304236, -2710.55326746645, 1405.483844121726, 22.5],
    [-0.0003218135878613132, 111320.7020701615, 0.00369383431289, 823725.6402795718, 0.46104986909093,
      2351.343141331292, 1.58060784298199, 8.77738589078284, 0.37238884252424, 7.45]
  ];
  var MAX_LAT = 74;

  function sign(v) { return v < 0 ? -1 : 1; }

  function bandRow(lat) {
    for (var i = 0; i < BAND_LIMITS.length; ++i) {
      if (BAND_LIMITS[i] <= lat) { return BAND_ROWS[i]; }
    }
    return BAND_ROWS[BAND_ROWS.length - 1];
  }

  function mercatorY(lat) {
    var c = bandRow(lat);
    var t = Math.abs(lat) / c[9];
    return sign(lat) * (c[2] + c[3] * t + c[4] * t * t + c[5] * Math.pow(t, 3) + c[6] * Math.pow(t, 4) +
      c[7] * Math.pow(t, 5) + c[8] * Math.pow(t, 6));
  }

  function lngLatToMercator(lng, lat) {
    while (lng > 180) { lng -= 360; }
    while (lng < -180) { lng += 360; }
    lat = Math.max(-MAX_LAT, Math.min(MAX_LAT, lat));
    var c = bandRow(lat);
    return { x: sign(lng) * (c[0] + c[1] * Math.abs(lng)), y: mercatorY(lat) };
  }

  // The inverse has no closed form: the latitude is found by bisection (y
  // grows with the latitude), the longitude then follows from its band.
  function mercatorToLngLat(x, y) {
    var lo = -MAX_LAT, hi = MAX_LAT;
    if (y <= mercatorY(lo)) { hi = lo; } else if (y >= mercatorY(hi)) { lo = hi; }
    for (var i = 0; i < 60 && hi - lo > 1e-12; ++i) {
      var mid = (lo + hi) / 2;
      if (mercatorY(mid) < y) { lo = mid; } else { hi = mid; }
    }
    var lat = (lo + hi) / 2;
    var c = bandRow(lat);
    return { lng: sign(x) * Math.max(0, Math.abs(x) - c[0]) / c[1], lat: lat };
  }

  var crs = L.extend({}, L.CRS.Earth, {
    code: 'BD09MC',
    projection: {
      project: function (latlng) {
        var m = lngLatToMercator(latlng.lng, latlng.lat);
        return new L.Point(m.x, m.y);
      },
      unproject: function (point) {
        var ll = mercatorToLngLat(point.x, point.y);
        return new L.LatLng(ll.lat, ll.lng);
      },
      bounds: L.bounds([-20037726.37, -12474104.17], [20037726.37, 12474104.17])
    },
    // At zoom 18 one pixel is one metre; Leaflet's y grows southwards.
    transformation: new L.Transformation(1, 0, -1, 0),
    scale: function (zoom) { return Math.pow(2, zoom - 18); },
    zoom: function (scale) { return Math.log(scale) / Math.LN2 + 18; },
    wrapLng: undefined,
    infinite: true
  });

  // A tile layer of one folder of the offline tile store. Online the station
  // hands the page the addresses of the map service's tile servers for that
  // folder's layer (STATION_TILE_SOURCES, "{x}", "{y}", "{z}" open): a tile
  // comes from one of them, in the same numbering, and falls back to the
  // stored copy when it cannot be fetched. Offline it is the stored copy only.
  // Tile rows of the map service count northwards from the equator.
  var tileSources = global.STATION_TILE_SOURCES || {};
  var tileRoot = global.STATION_TILE_ROOT || '';
  // A tile server that takes the connection and never answers would keep the
  // view's tiles, and with them the notice and the page's load, waiting for
  // good. When no tile of a layer has arrived or failed for this long while
  // some are still asked for, those are given up as failed and take their
  // stored copies. A slow server still delivers a tile now and then and is
  // left alone.
  var TILE_STALL_MS = 10000;
  var ServiceTileLayer = L.TileLayer.extend({
    initialize: function (folder, options) {
      L.TileLayer.prototype.initialize.call(this, tileRoot + folder, options);
      this._sources = tileSources[folder] || [];
      this._stallTimer = null;
      this._lastProgress = 0;
    },
    _tileUrls: function (coords) {
      var x = coords.x, y = -coords.y - 1, z = coords.z;
      var urls = [];
      if (this._sources.length) {
        // One server per tile, always the same, so the browser's cache serves repeats.
        var source = this._sources[Math.abs(x + y) % this._sources.length];
        urls.push(source.replace('{x}', x).replace('{y}', y).replace('{z}', z));
      }
      urls.push(this._url + '/' + z + '/' + x + '/' + y + '.jpg');
      return urls;
    },
    getTileUrl: function (coords) { return this._tileUrls(coords)[0]; },
    createTile: function (coords, done) {
      // The tile is not among the layer's tiles yet: a wait starts afresh
      // when none was pending.
      if (!this._pendingTiles().length) { this._lastProgress = Date.now(); }
      var tile = L.TileLayer.prototype.createTile.call(this, coords, done);
      tile._fallbacks = this._tileUrls(coords).slice(1);
      tile._done = done;
      this._watchStall();
      return tile;
    },
    _tileOnLoad: function (done, tile) {
      this._lastProgress = Date.now();
      L.TileLayer.prototype._tileOnLoad.call(this, done, tile);
    },
    // The next address of the tile replaces the one that failed, which also
    // drops a request still waiting for an answer.
    _tileOnError: function (done, tile, e) {
      this._lastProgress = Date.now();
      if (tile._fallbacks && tile._fallbacks.length) {
        tile.src = tile._fallbacks.shift();
        return;
      }
      L.TileLayer.prototype._tileOnError.call(this, done, tile, e);
    },
    _pendingTiles: function () {
      var pending = [];
      for (var key in this._tiles) {
        if (!this._tiles[key].loaded) { pending.push(this._tiles[key].el); }
      }
      return pending;
    },
    _watchStall: function () {
      if (this._stallTimer) { return; }
      var self = this;
      this._stallTimer = setTimeout(function () {
        self._stallTimer = null;
        var pending = self._map ? self._pendingTiles() : [];
        if (!pending.length) { return; }
        if (Date.now() - self._lastProgress >= TILE_STALL_MS) {
          pending.forEach(function (tile) {
            self._tileOnError(tile._done, tile, new Error('no answer from the tile server'));
          });
        }
        self._watchStall();
      }, Math.max(0, this._lastProgress + TILE_STALL_MS - Date.now()));
    }
  });

  function tileLayer(folder, zIndex) {
    return new ServiceTileLayer(folder, {
      tileSize: 256, minZoom: 3, maxZoom: 19, zIndex: zIndex, className: 'bmap-tiles-' + folder
    });
  }

  // Whether a layer shows at least one tile of the current view.
  function showsTiles(layer) {
    for (var key in layer._tiles) {
      var tile = layer._tiles[key];
      if (tile.current && L.DomUtil.hasClass(tile.el, 'leaflet-tile-loaded')) { return true; }
    }
    return false;
  }

  // ------------------------------------------------------------------ helpers
  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, function (c) { return '&#' + c.charCodeAt(0) + ';'; });
  }

  var style = document.createElement('style');
  style.textContent =
    '.bmap-notice,.bmap-tiles-notice{z-index:1000;' +
    'background:rgba(40,40,40,0.85);color:#fff;padding:6px 12px;border-radius:4px;font-size:13px;' +
    'pointer-events:none;}' +
    '.bmap-notice{position:absolute;left:50%;transform:translateX(-50%);bottom:24px;}' +
    // Under the controls of the top right corner, away from the vehicles in
    // the middle; on a narrow map it wraps rather than reach past the edge.
    '.bmap-tiles-notice{position:relative;float:right;clear:both;margin:5px 10px 0 0;' +
    'max-width:calc(100vw - 20px);box-sizing:border-box;display:none;}' +
    '.bmap-marker{background:none;border:none;}' +
    '.bmap-marker .bmap-icon{position:absolute;left:0;top:0;overflow:hidden;}' +
    '.bmap-marker .bmap-label{position:absolute;white-space:nowrap;background:#fff;color:#333;' +
    'border:1px solid #e33;padding:1px 3px;font-size:12px;line-height:16px;}' +
    '.bmap-bounce{animation:bmap-bounce 0.8s ease-in-out infinite alternate;}' +
    '@keyframes bmap-bounce{from{transform:translateY(0);}to{transform:translateY(-12px);}}' +
    '.bmap-drop{animation:bmap-drop 0.5s ease-out;}' +
    '@keyframes bmap-drop{from{transform:translateY(-200px);}to{transform:translateY(0);}}' +
    '.bmap-control{background:#fff;border-radius:3px;box-shadow:0 1px 4px rgba(0,0,0,0.4);font-size:12px;}' +
    '.bmap-control a{display:inline-block;padding:3px 8px;color:#333;cursor:pointer;text-decoration:none;}' +
    '.bmap-control a.active{background:#3385ff;color:#fff;}';
  document.head.appendChild(style);

  var noticeTimer = null;
  function notice(map, text) {
    var container = map && map._container ? map._container : document.getElementById('map');
    if (!container) { return; }
    var box = container.querySelector('.bmap-notice');
    if (!box) {
      box = document.createElement('div');
      box.className = 'bmap-notice';
      container.appendChild(box);
    }
    box.textContent = text;
    box.style.display = 'block';
    if (noticeTimer) { clearTimeout(noticeTimer); }
    noticeTimer = setTimeout(function () { box.style.display = 'none'; }, 5000);
  }
  var lastMap = null;
  function offline(service) {
    notice(lastMap, '离线地图：' + service + '需要联网服务，当前不可用，无结果。');
  }

  function later(fn) { setTimeout(fn, 0); }

  // --------------------------------------------------------------- base types
  function Point(lng, lat) {
    this.lng = Number(lng);
    this.lat = Number(lat);
  }
  Point.prototype.equals = function (other) {
    return other && this.lng === other.lng && this.lat === other.lat;
  };
  function toLatLng(point) { return L.latLng(point.lat, point.lng); }
  function fromLatLng(latlng) { return new Point(latlng.lng, latlng.lat); }

  function Size(width, height) {
    this.width = Number(width) || 0;
    this.height = Number(height) || 0;
  }

  function Bounds(sw, ne) {
    this._sw = sw;
    this._ne = ne;
  }
  Bounds.prototype.getSouthWest = function () { return this._sw; };
  Bounds.prototype.getNorthEast = function () { return this._ne; };
  Bounds.prototype.getCenter = function () {
    return new Point((this._sw.lng + this._ne.lng) / 2, (this._sw.lat + this._ne.lat) / 2);
  };
  Bounds.prototype.containsPoint = function (p) {
    return p.lng >= this._sw.lng && p.lng <= this._ne.lng && p.lat >= this._sw.lat && p.lat <= this._ne.lat;
  };
  Bounds.prototype._toLeaflet = function () {
    return L.latLngBounds(toLatLng(this._sw), toLatLng(this._ne));
  };

  // Event source shared by overlays, controls and services.
  var Events = {
    addEventListener: function (type, fn) {
      type = String(type).replace(/^on/, '');
      this._listeners = this._listeners || {};
      (this._listeners[type] = this._listeners[type] || []).push(fn);
    },
    removeEventListener: function (type, fn) {
      type = String(type).replace(/^on/, '');
      var list = this._listeners && this._listeners[type];
      if (!list) { return; }
      var index = list.indexOf(fn);
      if (index >= 0) { list.splice(index, 1); }
    },
    _fire: function (type) {
      var list = this._listeners && this._listeners[type];
      if (!list) { return; }
      var args = Array.prototype.slice.call(arguments, 1);
      list.slice().forEach(function (fn) { fn.apply(this, args); }, this);
    }
  };

  // ----------------------------------------------------------------- overlays
  // Clicks on an overlay's Leaflet layer reach the overlay's "click" listeners.
  function bindClick(overlay, layer) {
    layer.on('click', function (e) {
      overlay._fire('click', { type: 'onclick', target: overlay, point: fromLatLng(e.latlng) });
    });
    return layer;
  }

  function Overlay() {}
  L.extend(Overlay.prototype, Events, {
    _kind: 'Overlay',
    toString: function () { return '[object ' + this._kind + ']'; },
    isVisible: function () { return this._visible !== false; },
    show: function () { this._visible = true; if (this._map && this._layer) { this._layer.addTo(this._map._map); } },
    hide: function () { this._visible = false; if (this._layer) { this._layer.remove(); } },
    getMap: function () { return this._map || null; },
    _addTo: function (map) {
      this._map = map;
      this._layer = this._layer || this._createLayer();
      if (this.isVisible()) { this._layer.addTo(map._map); }
    },
    _remove: function () {
      if (this._layer) { this._layer.remove(); }
      this._map = null;
    }
  });

  function inherit(Child, Parent, proto) {
    Child.prototype = Object.create(Parent.prototype);
    Child.prototype.constructor = Child;
    L.extend(Child.prototype, proto);
    return Child;
  }

  function Icon(url, size, opts) {
    opts = opts || {};
    this.imageUrl = url;
    this.size = size || new Size(19, 25);
    this.anchor = opts.anchor || opts.offset || new Size(this.size.width / 2, this.size.height);
    this.imageOffset = opts.imageOffset || null;
    this.imageSize = opts.imageSize || null;
  }

  // The pictures of the map service that markers may name are not reached:
  // the station's own stand-ins are drawn at build time into its resources.
  var SERVICE_IMAGES = [
    [/\/img\/markers\.png$/, 'qrc:///map/images/markers.png'],
    [/\/jsdemo\/img\/fox\.gif$/, 'qrc:///map/images/fox.png']
  ];
  var DEFAULT_MARKER = 'qrc:///map/images/marker.png';
  function imageUrl(url) {
    for (var i = 0; i < SERVICE_IMAGES.length; ++i) {
      if (SERVICE_IMAGES[i][0].test(url)) { return SERVICE_IMAGES[i][1]; }
    }
    return url;
  }

  function Label(content, opts) {
    opts = opts || {};
    this.content = content;
    this._offset = opts.offset || new Size(0, 0);
    this._position = opts.position || null;
    this._kind = 'Label';
  }
  inherit(Label, Overlay, {
    setContent: function (content) { this.content = content; this._refresh(); },
    getContent: function () { return this.content; },
    setOffset: function (offset) { this._offset = offset; this._refresh(); },
    getOffset: function () { return this._offset; },
    setStyle: function () {},
    setPosition: function (p) { this._position = p; if (this._layer) { this._layer.setLatLng(toLatLng(p)); } },
    getPosition: function () { return this._position; },
    _refresh: function () {
      if (this._owner) { this._owner._redraw(); }
      if (this._layer) { this._layer.setIcon(this._icon()); }
    },
    _html: function () {
      return '<span class="bmap-label" style="left:' + this._offset.width + 'px;top:' + this._offset.height +
        'px">' + escapeHtml(this.content) + '</span>';
    },
    _icon: function () {
      return L.divIcon({ className: 'bmap-marker', html: this._html(), iconSize: [0, 0] });
    },
    _createLayer: function () {
      return L.marker(toLatLng(this._position || new Point(0, 0)), { icon: this._icon(), interactive: false });
    }
  });

  function InfoWindow(content, opts) {
    opts = opts || {};
    this._content = content || '';
    this._title = opts.title || '';
    this._width = opts.width || 0;
    this._kind = 'InfoWindow';
  }
  inherit(InfoWindow, Overlay, {
    setContent: function (c) { this._content = c; },
    getContent: function () { return this._content; },
    setTitle: function (t) { this._title = t; },
    getTitle: function () { return this._title; },
    // Title and content are HTML by contract: callers escape outside texts.
    _html: function () {
      return (this._title ? '<div>' + this._title + '</div>' : '') + '<div>' + this._content + '</div>';
    }
  });

  function Marker(point, opts) {
    opts = opts || {};
    this._point = point;
    this._iconSpec = opts.icon || null;
    this._rotation = Number(opts.rotation) || 0;
    this._label = null;
    this._animation = null;
    this._kind = 'Marker';
  }
  inherit(Marker, Overlay, {
    getPosition: function () { return this._point; },
    setPosition: function (p) {
      this._point = p;
      if (this._layer) { this._layer.setLatLng(toLatLng(p)); }
    },
    setRotation: function (deg) { this._rotation = Number(deg) || 0; this._redraw(); },
    getRotation: function () { return this._rotation; },
    setIcon: function (icon) { this._iconSpec = icon; this._redraw(); },
    getIcon: function () { return this._iconSpec; },
    setLabel: function (label) {
      if (this._label) { this._label._owner = null; }
      this._label = label;
      if (label) { label._owner = this; }
      this._redraw();
    },
    getLabel: function () { return this._label; },
    setAnimation: function (animation) { this._animation = animation; this._redraw(); },
    setTitle: function (title) { this._title = title; },
    openInfoWindow: function (infoWindow) {
      if (!this._map) { return; }
      var width = infoWindow._width ? { minWidth: infoWindow._width, maxWidth: infoWindow._width } : {};
      L.popup(width).setLatLng(toLatLng(this._point)).setContent(infoWindow._html()).openOn(this._map._map);
    },
    closeInfoWindow: function () { if (this._map) { this._map._map.closePopup(); } },
    _redraw: function () { if (this._layer) { this._layer.setIcon(this._leafletIcon()); } },
    _leafletIcon: function () {
      var iconOpts = this._iconSpec;
      var w, h, ax, ay, inner;
      if (!iconOpts) {
        w = 25; h = 41; ax = 12; ay = 41;
        inner = '<img src="' + DEFAULT_MARKER + '" style="width:25px;height:41px">';
      } else {
        w = iconOpts.size.width; h = iconOpts.size.height; ax = iconOpts.anchor.width; ay = iconOpts.anchor.height;
        var dx = iconOpts.imageOffset ? iconOpts.imageOffset.width : 0;
        var dy = iconOpts.imageOffset ? iconOpts.imageOffset.height : 0;
        var sizeCss = iconOpts.imageOffset ? '' : 'width:' + w + 'px;height:' + h + 'px;';
        inner = '<img src="' + escapeHtml(imageUrl(iconOpts.imageUrl)) + '" style="position:absolute;left:' + dx +
          'px;top:' + dy + 'px;' + sizeCss + '">';
      }
      var rotate = iconOpts && this._rotation ? 'transform:rotate(' + this._rotation + 'deg);' : '';
      var animClass = this._animation === global.BMAP_ANIMATION_BOUNCE ? ' bmap-bounce' :
        (this._animation === global.BMAP_ANIMATION_DROP ? ' bmap-drop' : '');
      var html = '<div class="bmap-icon' + animClass + '" style="width:' + w + 'px;height:' + h + 'px;' + rotate +
        '">' + inner + '</div>' + (this._label ? this._label._html() : '');
      return L.divIcon({ className: 'bmap-marker', html: html, iconSize: [w, h], iconAnchor: [ax, ay],
        popupAnchor: [0, -ay] });
    },
    _createLayer: function () {
      return bindClick(this, L.marker(toLatLng(this._point), { icon: this._leafletIcon() }));
    }
  });

  function pathStyle(opts, filled) {
    opts = opts || {};
    var result = {
      color: opts.strokeColor || '#3a6bdb',
      weight: opts.strokeWeight === undefined ? 5 : Number(opts.strokeWeight),
      opacity: opts.strokeOpacity === undefined ? 0.65 : Number(opts.strokeOpacity),
      dashArray: opts.strokeStyle === 'dashed' ? '8,6' : null
    };
    if (filled) {
      result.fill = true;
      result.fillColor = opts.fillColor || '#fff';
      result.fillOpacity = opts.fillOpacity === undefined ? 0.65 : Number(opts.fillOpacity);
    }
    return result;
  }

  // A draggable corner of an editable shape on map (a BMap.Map).
  function vertexHandle(point, map, onDrag, onDragEnd) {
    var handle = L.marker(toLatLng(point), {
      draggable: true,
      icon: L.divIcon({ className: 'bmap-vertex', iconSize: [10, 10],
        html: '<div style="width:8px;height:8px;background:#fff;border:1px solid #e33"></div>' })
    });
    handle.on('drag', function (e) { onDrag(fromLatLng(e.target.getLatLng())); });
    if (onDragEnd) { handle.on('dragend', onDragEnd); }
    return handle.addTo(map._map);
  }

  // Polylines and polygons: the path can be reshaped by dragging its corners.
  var PathMethods = {
    getPath: function () { return this._points.slice(); },
    setPath: function (points) {
      this._points = points.slice();
      if (this._layer) { this._layer.setLatLngs(this._points.map(toLatLng)); }
      if (this._handles) { this.disableEditing(); this.enableEditing(); }
    },
    setStrokeColor: function (c) { this._opts.strokeColor = c; this._restyle(); },
    setStrokeWeight: function (w) { this._opts.strokeWeight = w; this._restyle(); },
    setStrokeOpacity: function (o) { this._opts.strokeOpacity = o; this._restyle(); },
    setFillColor: function (c) { this._opts.fillColor = c; this._restyle(); },
    setFillOpacity: function (o) { this._opts.fillOpacity = o; this._restyle(); },
    getBounds: function () {
      var b = L.latLngBounds(this._points.map(toLatLng));
      return new Bounds(fromLatLng(b.getSouthWest()), fromLatLng(b.getNorthEast()));
    },
    _restyle: function () { if (this._layer) { this._layer.setStyle(pathStyle(this._opts, this._filled)); } },
    enableEditing: function () {
      this._editing = true;
      if (!this._map || this._handles) { return; }
      var self = this;
      this._handles = this._points.map(function (p, index) {
        return vertexHandle(p, self._map, function (point) {
          self._points[index] = point;
          self._layer.setLatLngs(self._points.map(toLatLng));
        }, function () { self._fire('lineupdate', { type: 'onlineupdate', target: self }); });
      });
    },
    disableEditing: function () {
      this._editing = false;
      if (this._handles) { this._handles.forEach(function (h) { h.remove(); }); }
      this._handles = null;
    },
    _addTo: function (map) {
      Overlay.prototype._addTo.call(this, map);
      if (this._editing) { this.enableEditing(); }
    },
    _remove: function () {
      var editing = this._editing;
      this.disableEditing();
      this._editing = editing;
      Overlay.prototype._remove.call(this);
    }
  };

  function Polyline(points, opts) {
    this._points = (points || []).slice();
    this._opts = L.extend({}, opts);
    this._filled = false;
    this._kind = 'Polyline';
  }
  inherit(Polyline, Overlay, L.extend({}, PathMethods, {
    _createLayer: function () {
      return bindClick(this, L.polyline(this._points.map(toLatLng), pathStyle(this._opts, false)));
    }
  }));

  function Polygon(points, opts) {
    this._points = (points || []).slice();
    this._opts = L.extend({}, opts);
    this._filled = true;
    this._kind = 'Polygon';
  }
  inherit(Polygon, Overlay, L.extend({}, PathMethods, {
    _createLayer: function () {
      return bindClick(this, L.polygon(this._points.map(toLatLng), pathStyle(this._opts, true)));
    }
  }));

  function destination(center, metres, bearingDeg) {
    var R = 6378137, d = metres / R, b = bearingDeg * Math.PI / 180;
    var lat1 = center.lat * Math.PI / 180, lng1 = center.lng * Math.PI / 180;
    var lat2 = Math.asin(Math.sin(lat1) * Math.cos(d) + Math.cos(lat1) * Math.sin(d) * Math.cos(b));
    var lng2 = lng1 + Math.atan2(Math.sin(b) * Math.sin(d) * Math.cos(lat1), Math.cos(d) - Math.sin(lat1) * Math.sin(lat2));
    return new Point(lng2 * 180 / Math.PI, lat2 * 180 / Math.PI);
  }

  function Circle(center, radius, opts) {
    this._center = center;
    this._radius = Number(radius) || 0;
    this._opts = L.extend({}, opts);
    this._kind = 'Circle';
  }
  inherit(Circle, Overlay, {
    getCenter: function () { return this._center; },
    setCenter: function (p) { this._center = p; if (this._layer) { this._layer.setLatLng(toLatLng(p)); } },
    getRadius: function () { return this._radius; },
    setRadius: function (r) { this._radius = Number(r) || 0; if (this._layer) { this._layer.setRadius(this._radius); } },
    getPath: function () {
      var path = [];
      for (var deg = 0; deg < 360; deg += 10) { path.push(destination(this._center, this._radius, deg)); }
      return path;
    },
    enableEditing: function () {},
    disableEditing: function () {},
    _createLayer: function () {
      return bindClick(this, L.circle(toLatLng(this._center), L.extend({ radius: this._radius },
        pathStyle(this._opts, true))));
    }
  });

  function PointCollection(points, opts) {
    this._points = (points || []).slice();
    this._opts = opts || {};
    this._kind = 'PointCollection';
  }
  inherit(PointCollection, Overlay, {
    getPath: function () { return this._points.slice(); },
    setPoints: function (points) { this._points = points.slice(); if (this._map) { var m = this._map; this._remove(); this._layer = null; this._addTo(m); } },
    _createLayer: function () {
      var self = this;
      var radius = { 1: 1, 2: 2, 3: 4, 4: 5, 5: 8, 6: 10, 7: 15 }[this._opts.size] || 5;
      var group = L.layerGroup();
      this._points.forEach(function (p) {
        var dot = L.circleMarker(toLatLng(p), { radius: radius, color: self._opts.color || '#fa937e',
          fillColor: self._opts.color || '#fa937e', fillOpacity: 1, weight: 1 });
        dot.on('click', function () { self._fire('click', { type: 'onclick', target: self, point: p }); });
        group.addLayer(dot);
      });
      return group;
    }
  });

  // ----------------------------------------------------------------- controls
  var ANCHORS = ['topleft', 'topright', 'bottomleft', 'bottomright'];

  function Control(opts) {
    opts = opts || {};
    this._anchor = opts.anchor === undefined ? this._defaultAnchor : opts.anchor;
    this._offset = opts.offset || null;
  }
  L.extend(Control.prototype, Events, {
    _defaultAnchor: 0,
    setAnchor: function (anchor) { this._anchor = anchor; this._place(); },
    getAnchor: function () { return this._anchor; },
    setOffset: function (offset) { this._offset = offset; this._place(); },
    getOffset: function () { return this._offset; },
    _addTo: function (map) {
      this._map = map;
      this._control = this._createControl(map);
      this._place();
    },
    _remove: function () { if (this._control) { this._control.remove(); } this._map = null; },
    _place: function () {
      if (!this._control || !this._map) { return; }
      this._control.remove();
      this._control.setPosition(ANCHORS[this._anchor] || 'topleft');
      this._control.addTo(this._map._map);
      var el = this._control.getContainer();
      if (el && this._offset) {
        el.style.marginLeft = el.style.marginRight = this._offset.width + 'px';
        el.style.marginTop = el.style.marginBottom = this._offset.height + 'px';
      }
    },
    _createControl: function () {
      var control = L.control();
      control.onAdd = function () { return L.DomUtil.create('div'); };
      return control;
    }
  });

  function makeControl(defaultAnchor, create) {
    function Ctor(opts) { Control.call(this, opts); this._opts = opts || {}; }
    Ctor.prototype = Object.create(Control.prototype);
    Ctor.prototype.constructor = Ctor;
    Ctor.prototype._defaultAnchor = defaultAnchor;
    if (create) { Ctor.prototype._createControl = create; }
    return Ctor;
  }

  var NavigationControl = makeControl(0, function () { return L.control.zoom({ zoomInTitle: '放大', zoomOutTitle: '缩小' }); });
  var ScaleControl = makeControl(2, function () { return L.control.scale({ imperial: false }); });
  // Neither the overview map nor street panoramas exist offline.
  var OverviewMapControl = makeControl(3, null);
  var PanoramaControl = makeControl(1, function (map) {
    var control = L.control();
    control.onAdd = function () {
      var box = L.DomUtil.create('div', 'bmap-control');
      var button = L.DomUtil.create('a', '', box);
      button.textContent = '全景';
      L.DomEvent.on(button, 'click', function (e) { L.DomEvent.stop(e); offline('全景'); });
      return box;
    };
    lastMap = map;
    return control;
  });
  var MapTypeControl = makeControl(1, function (map) {
    var types = (this._opts.mapTypes || [global.BMAP_NORMAL_MAP, global.BMAP_SATELLITE_MAP, global.BMAP_HYBRID_MAP]);
    var names = {};
    names[global.BMAP_NORMAL_MAP] = '地图';
    names[global.BMAP_SATELLITE_MAP] = '卫星';
    names[global.BMAP_HYBRID_MAP] = '混合';
    names[global.BMAP_EARTH_MAP] = '地球';
    var control = L.control();
    control.onAdd = function () {
      var box = L.DomUtil.create('div', 'bmap-control');
      types.forEach(function (type) {
        var button = L.DomUtil.create('a', '', box);
        button.textContent = names[type] || String(type);
        L.DomEvent.on(button, 'click', function (e) { L.DomEvent.stop(e); map.setMapType(type); });
      });
      return box;
    };
    return control;
  });

  function PanoramaCoverageLayer() { this._panorama = true; }

  // ---------------------------------------------------------------------- map
  var TILE_FOLDERS = {};

  function Map(container, opts) {
    opts = opts || {};
    var el = typeof container === 'string' ? document.getElementById(container) : container;
    this._container = el;
    this._overlays = [];
    this._tileLayers = [];
    this._map = L.map(el, {
      crs: crs,
      minZoom: opts.minZoom === undefined ? 3 : Number(opts.minZoom),
      maxZoom: opts.maxZoom === undefined ? 19 : Number(opts.maxZoom),
      zoomControl: false,
      attributionControl: false,
      scrollWheelZoom: false,
      keyboard: false,
      doubleClickZoom: true,
      inertia: false
    });
    this._mapType = null;
    this.setMapType(opts.mapType || global.BMAP_NORMAL_MAP);
    var self = this;
    bindClick(this, this._map);
    ['zoomend', 'moveend', 'movestart', 'zoomstart', 'dragend', 'dragstart', 'dblclick', 'mousemove'].forEach(function (name) {
      self._map.on(name, function (e) {
        self._fire(name, { type: 'on' + name, target: self, point: e.latlng ? fromLatLng(e.latlng) : undefined });
      });
    });
    lastMap = this;
  }
  L.extend(Map.prototype, Events, {
    centerAndZoom: function (center, zoom) {
      zoom = Number(zoom);
      if (center instanceof Point) {
        this._map.setView(toLatLng(center), zoom, { animate: false });
        return;
      }
      // Place names need the geocoding service; the view stays where it is.
      offline('城市定位');
      if (!this._loaded()) { this._map.setView(L.latLng(35, 105), zoom, { animate: false }); }
    },
    setCenter: function (center) {
      if (center instanceof Point) { this._map.setView(toLatLng(center), this._map.getZoom(), { animate: false }); }
      else { offline('城市定位'); }
    },
    panTo: function (center) { this._map.panTo(toLatLng(center)); },
    panBy: function (x, y) { this._map.panBy([x, y]); },
    setZoom: function (zoom) { this._map.setZoom(Number(zoom)); },
    getZoom: function () { return this._map.getZoom(); },
    zoomIn: function () { this._map.zoomIn(); },
    zoomOut: function () { this._map.zoomOut(); },
    getCenter: function () { return fromLatLng(this._map.getCenter()); },
    getBounds: function () {
      var b = this._map.getBounds();
      return new Bounds(fromLatLng(b.getSouthWest()), fromLatLng(b.getNorthEast()));
    },
    setViewport: function (points) {
      if (!points || !points.length) { return; }
      var list = points instanceof Bounds ? [points._sw, points._ne] : points;
      this._map.fitBounds(L.latLngBounds(list.map(toLatLng)), { animate: false });
    },
    getContainer: function () { return this._container; },
    setMinZoom: function (z) { this._map.setMinZoom(Number(z)); },
    setMaxZoom: function (z) { this._map.setMaxZoom(Number(z)); },
    setMapType: function (type) {
      if (type === this._mapType) { return; }
      this._mapType = type;
      var map = this._map;
      this._tileLayers.forEach(function (layer) { layer.remove(); });
      var self = this;
      this._tileLayers = (TILE_FOLDERS[type] || TILE_FOLDERS[global.BMAP_NORMAL_MAP]).map(function (folder, i) {
        return tileLayer(folder, i + 1).on('load tileload', self._showTileNotice, self).addTo(map);
      });
    },
    // A view without a single tile says why, rather than showing a grey area.
    // It stands below every control of the top right corner (the map types,
    // the drawing tool): clear of them, and lower than what the station lays
    // over the map's top left corner (its map tabs), however narrow the map.
    _showTileNotice: function () {
      var box = this._container.querySelector('.bmap-tiles-notice');
      if (!box) {
        box = document.createElement('div');
        box.className = 'bmap-tiles-notice';
        box.textContent = '无可用地图瓦片：请检查网络或下载离线瓦片';
      }
      var corner = this._map._controlCorners.topright;
      if (corner.lastChild !== box) { corner.appendChild(box); }
      var busy = this._tileLayers.some(function (layer) { return layer.isLoading(); });
      var shown = this._tileLayers.some(showsTiles);
      if (shown) { box.style.display = 'none'; } else if (!busy) { box.style.display = 'block'; }
    },
    getMapType: function () { return this._mapType; },
    // Styled maps, heading and tilt need the vector map service.
    setMapStyle: function (style) { this._style = style; },
    setMapStyleV2: function (style) { this._style = style; },
    setHeading: function (heading) { this._heading = heading; },
    setTilt: function (tilt) { this._tilt = tilt; },
    enableDragging: function () { this._map.dragging.enable(); },
    disableDragging: function () { this._map.dragging.disable(); },
    enableScrollWheelZoom: function () { this._map.scrollWheelZoom.enable(); },
    disableScrollWheelZoom: function () { this._map.scrollWheelZoom.disable(); },
    enableDoubleClickZoom: function () { this._map.doubleClickZoom.enable(); },
    disableDoubleClickZoom: function () { this._map.doubleClickZoom.disable(); },
    enableKeyboard: function () { this._map.keyboard.enable(); },
    disableKeyboard: function () { this._map.keyboard.disable(); },
    enableInertialDragging: function () { this._map.options.inertia = true; },
    disableInertialDragging: function () { this._map.options.inertia = false; },
    enableContinuousZoom: function () { this._map.options.zoomAnimation = true; },
    disableContinuousZoom: function () { this._map.options.zoomAnimation = false; },
    enablePinchToZoom: function () { if (this._map.touchZoom) { this._map.touchZoom.enable(); } },
    disablePinchToZoom: function () { if (this._map.touchZoom) { this._map.touchZoom.disable(); } },
    enableAutoResize: function () {
      var map = this._map;
      if (this._resizeWatch || !global.ResizeObserver) { return; }
      this._resizeWatch = new global.ResizeObserver(function () { map.invalidateSize(false); });
      this._resizeWatch.observe(this._container);
    },
    addControl: function (control) { control._addTo(this); },
    removeControl: function (control) { control._remove(); },
    addTileLayer: function (layer) {
      if (layer && layer._panorama) { offline('全景覆盖图层'); }
    },
    removeTileLayer: function () {},
    addOverlay: function (overlay) {
      if (!overlay || this._overlays.indexOf(overlay) >= 0) { return; }
      this._overlays.push(overlay);
      overlay._addTo(this);
    },
    removeOverlay: function (overlay) {
      var index = this._overlays.indexOf(overlay);
      if (index < 0) { return; }
      this._overlays.splice(index, 1);
      overlay._remove();
    },
    clearOverlays: function () {
      var list = this._overlays;
      this._overlays = [];
      list.forEach(function (overlay) { overlay._remove(); });
      this._map.closePopup();
    },
    // A copy: callers remove overlays while they walk the list.
    getOverlays: function () { return this._overlays.slice(); },
    openInfoWindow: function (infoWindow, point) {
      L.popup().setLatLng(toLatLng(point)).setContent(infoWindow._html()).openOn(this._map);
    },
    closeInfoWindow: function () { this._map.closePopup(); },
    pointToPixel: function (p) { var px = this._map.latLngToContainerPoint(toLatLng(p)); return { x: px.x, y: px.y }; },
    pixelToPoint: function (px) { return fromLatLng(this._map.containerPointToLatLng([px.x, px.y])); },
    getDistance: function (a, b) { return this._map.distance(toLatLng(a), toLatLng(b)); },
    _loaded: function () { return !!this._map._loaded; }
  });

  // ----------------------------------------------------------------- services
  // The outlines of administrative regions are the station's own data, one
  // script per region beside the page ("citypointjs/<name>.js") that sets the
  // page-wide `boundarys`. Loading one puts that region's outline there; the
  // callback gets it, or null when the station has no outline of that name.
  function loadOutline(name, callback) {
    var script = document.createElement('script');
    var done = function (ok) {
      script.parentNode.removeChild(script);
      var outline = ok && Array.isArray(global.boundarys) ? global.boundarys : null;
      if (!outline) { notice(lastMap, '没有行政区域“' + name + '”的边界数据'); }
      callback(outline);
    };
    global.boundarys = undefined;
    script.onload = function () { done(true); };
    script.onerror = function () { done(false); };
    script.src = 'citypointjs/' + encodeURIComponent(name) + '.js';
    document.head.appendChild(script);
  }

  function Boundary() {}
  Boundary.prototype.get = function (name, callback) {
    loadOutline(String(name), function (outline) {
      callback({ boundaries: (outline || []).map(function (part) { return part.points; }) });
    });
  };

  function Geocoder() {}
  Geocoder.prototype.getPoint = function (address, callback) {
    offline('地址解析');
    later(function () { callback(null); });
  };
  Geocoder.prototype.getLocation = function (point, callback) {
    offline('逆地址解析');
    later(function () { callback(null); });
  };

  function Convertor() {}
  Convertor.prototype.translate = function (points, from, to, callback) {
    offline('坐标转换');
    later(function () { callback({ status: 1, points: [] }); });
  };

  function LocalSearch(location, opts) { this._opts = opts || {}; }
  L.extend(LocalSearch.prototype, {
    search: function () { offline('地点搜索'); },
    searchInBounds: function () { offline('地点搜索'); },
    searchNearby: function () { offline('周边搜索'); },
    clearResults: function () {},
    getStatus: function () { return global.BMAP_STATUS_SERVICE_UNAVAILABLE; },
    getResults: function () { return null; }
  });

  function makeRoute() {
    function Route(location, opts) { this._opts = opts || {}; this._callback = null; }
    L.extend(Route.prototype, {
      setSearchCompleteCallback: function (callback) { this._callback = callback; },
      getStatus: function () { return global.BMAP_STATUS_SERVICE_UNAVAILABLE; },
      getResults: function () { return null; },
      clearResults: function () {},
      search: function () {
        offline('路线规划');
        var callback = this._callback;
        if (callback) { later(function () { callback(null); }); }
      }
    });
    return Route;
  }

  // --------------------------------------------------------------- namespaces
  global.BMAP_NORMAL_MAP = 'BMAP_NORMAL_MAP';
  global.BMAP_SATELLITE_MAP = 'BMAP_SATELLITE_MAP';
  global.BMAP_HYBRID_MAP = 'BMAP_HYBRID_MAP';
  global.BMAP_EARTH_MAP = 'BMAP_EARTH_MAP';
  TILE_FOLDERS[global.BMAP_NORMAL_MAP] = ['tiles'];
  TILE_FOLDERS[global.BMAP_SATELLITE_MAP] = ['tiles_hybrid'];
  TILE_FOLDERS[global.BMAP_HYBRID_MAP] = ['tiles_hybrid', 'tiles_self'];
  TILE_FOLDERS[global.BMAP_EARTH_MAP] = ['tiles_hybrid'];
  global.BMAP_ANCHOR_TOP_LEFT = 0;
  global.BMAP_ANCHOR_TOP_RIGHT = 1;
  global.BMAP_ANCHOR_BOTTOM_LEFT = 2;
  global.BMAP_ANCHOR_BOTTOM_RIGHT = 3;
  global.BMAPSUB_ANCHOR_BOTTOM_RIGHT = 3;
  global.BMAP_NAVIGATION_CONTROL_LARGE = 0;
  global.BMAP_NAVIGATION_CONTROL_SMALL = 1;
  global.BMAP_ANIMATION_DROP = 1;
  global.BMAP_ANIMATION_BOUNCE = 2;
  global.BMAP_STATUS_SUCCESS = 0;
  global.BMAP_STATUS_SERVICE_UNAVAILABLE = 7;

  var api = {
    Map: Map, Point: Point, Size: Size, Bounds: Bounds, Icon: Icon, Label: Label, Marker: Marker,
    InfoWindow: InfoWindow, Polyline: Polyline, Polygon: Polygon, Circle: Circle,
    PointCollection: PointCollection, Overlay: Overlay,
    NavigationControl: NavigationControl, OverviewMapControl: OverviewMapControl, ScaleControl: ScaleControl,
    MapTypeControl: MapTypeControl, PanoramaCoverageLayer: PanoramaCoverageLayer, PanoramaControl: PanoramaControl,
    Control: Control, Boundary: Boundary, Geocoder: Geocoder, Convertor: Convertor, LocalSearch: LocalSearch,
    TransitRoute: makeRoute(), DrivingRoute: makeRoute(), WalkingRoute: makeRoute(), RidingRoute: makeRoute(),
    // For the add-ons of bmaplib.js and drawingmanager.js.
    _internal: { inherit: inherit, vertexHandle: vertexHandle, Events: Events, toLatLng: toLatLng, fromLatLng: fromLatLng, offline: offline,
      escapeHtml: escapeHtml, pathStyle: pathStyle, lngLatToMercator: lngLatToMercator,
      mercatorToLngLat: mercatorToLngLat, loadOutline: loadOutline }
  };
  global.BMap = api;
  global.BMapGL = api;

  // The subway map needs the service's subway data: no city is known offline.
  function Subway(container) {
    offline('地铁图');
    this._container = container;
  }
  global.BMapSub = {
    Subway: Subway,
    Size: Size,
    ZoomControl: makeControl(3, null),
    SubwayCitiesList: []
  };
})(window);
