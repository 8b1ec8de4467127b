/*
 * Drawing tool of the offline map API layer: the operator draws markers,
 * circles, polylines, polygons and rectangles; each completed drawing is put
 * on the map and reported to the listeners of its kind ("markercomplete",
 * "circlecomplete", "polylinecomplete", "polygoncomplete",
 * "rectanglecomplete") and to "overlaycomplete".
 */
(function (global) {
  'use strict';
  var L = global.L;
  var BMap = global.BMap;
  var internal = BMap._internal;

  global.BMAP_DRAWING_MARKER = 'marker';
  global.BMAP_DRAWING_CIRCLE = 'circle';
  global.BMAP_DRAWING_POLYLINE = 'polyline';
  global.BMAP_DRAWING_POLYGON = 'polygon';
  global.BMAP_DRAWING_RECTANGLE = 'rectangle';

  var MODES = [
    { mode: null, title: '拖动地图' },
    { mode: 'marker', title: '画点' },
    { mode: 'circle', title: '画圆' },
    { mode: 'polyline', title: '画折线' },
    { mode: 'polygon', title: '画多边形' },
    { mode: 'rectangle', title: '画矩形' }
  ];
  var ANCHORS = ['topleft', 'topright', 'bottomleft', 'bottomright'];

  function DrawingManager(map, opts) {
    opts = opts || {};
    this._bmap = map;
    this._lmap = map._map;
    this._opts = opts;
    this._mode = opts.drawingMode || null;
    this._open = !!opts.isOpen;
    this._draft = null;
    this._buttons = {};
    if (opts.enableDrawingTool) { this._addPanel(opts.drawingToolOptions || {}); }
    var self = this;
    ['click', 'dblclick', 'mousedown', 'mousemove', 'mouseup'].forEach(function (name) {
      self._lmap.on(name, function (e) { if (self._open && self._mode) { self['_on' + name](e); } });
    });
    this._apply();
  }
  L.extend(DrawingManager.prototype, internal.Events, {
    open: function () { this._open = true; this._apply(); },
    close: function () { this._open = false; this._cancel(); this._apply(); },
    setDrawingMode: function (mode) { this._cancel(); this._mode = mode || null; this._open = !!mode; this._apply(); },
    getDrawingMode: function () { return this._mode; },
    enableCalculate: function () {},
    disableCalculate: function () {},

    _addPanel: function (toolOptions) {
      var self = this;
      var control = L.control({ position: ANCHORS[toolOptions.anchor === undefined ? 0 : toolOptions.anchor] || 'topleft' });
      control.onAdd = function () {
        var box = L.DomUtil.create('div', 'bmap-drawing-panel');
        L.DomEvent.disableClickPropagation(box);
        MODES.forEach(function (entry) {
          var button = L.DomUtil.create('a', 'bmap-drawing-' + (entry.mode || 'hander'), box);
          button.title = entry.title;
          button.textContent = entry.title;
          L.DomEvent.on(button, 'click', function (e) {
            L.DomEvent.stop(e);
            self.setDrawingMode(entry.mode);
          });
          self._buttons[entry.mode || 'hander'] = button;
        });
        return box;
      };
      control.addTo(this._lmap);
      var el = control.getContainer();
      if (toolOptions.offset) {
        el.style.marginLeft = el.style.marginRight = toolOptions.offset.width + 'px';
        el.style.marginTop = el.style.marginBottom = toolOptions.offset.height + 'px';
      }
    },
    // While a mode is active the map neither drags nor zooms on a double click.
    _apply: function () {
      var drawing = this._open && !!this._mode;
      if (drawing) {
        this._lmap.dragging.disable();
        this._lmap.doubleClickZoom.disable();
        this._lmap.getContainer().style.cursor = 'crosshair';
      } else {
        this._lmap.dragging.enable();
        this._lmap.getContainer().style.cursor = '';
      }
      var active = drawing ? this._mode : 'hander';
      for (var key in this._buttons) {
        if (Object.prototype.hasOwnProperty.call(this._buttons, key)) {
          L.DomUtil[key === active ? 'addClass' : 'removeClass'](this._buttons[key], 'active');
        }
      }
    },
    _style: function (kind) {
      return this._opts[kind + 'Options'] || {};
    },
    _preview: function (latlngs, closed) {
      var style = internal.pathStyle(this._style(this._mode), closed);
      if (!this._draft) {
        this._draft = (closed ? L.polygon(latlngs, style) : L.polyline(latlngs, style)).addTo(this._lmap);
      } else {
        this._draft.setLatLngs(latlngs);
      }
    },
    _cancel: function () {
      if (this._draft) { this._draft.remove(); }
      this._draft = null;
      this._points = null;
      this._start = null;
    },
    _complete: function (kind, overlay, event) {
      this._cancel();
      this._bmap.addOverlay(overlay);
      this._fire(kind + 'complete', event, overlay);
      this._fire('overlaycomplete', { drawingMode: kind, overlay: overlay, target: this });
    },
    _shapeEvent: function (overlay) {
      return { overlay: overlay, target: this, getPath: function () { return overlay.getPath(); } };
    },

    _onclick: function (e) {
      var point = internal.fromLatLng(e.latlng);
      if (this._mode === 'marker') {
        var marker = new BMap.Marker(point);
        this._complete('marker', marker, { overlay: marker, target: this, point: point });
      } else if (this._mode === 'polyline' || this._mode === 'polygon') {
        this._points = this._points || [];
        this._points.push(e.latlng);
        this._preview(this._points, this._mode === 'polygon');
      }
    },
    _ondblclick: function () {
      if (this._mode !== 'polyline' && this._mode !== 'polygon') { return; }
      var points = this._points || [];
      // The two clicks of a double click both added the same corner.
      if (points.length > 1 && points[points.length - 1].equals(points[points.length - 2])) { points.pop(); }
      var needed = this._mode === 'polygon' ? 3 : 2;
      if (points.length < needed) { return; }
      var path = points.map(internal.fromLatLng);
      var style = this._style(this._mode);
      var overlay = this._mode === 'polygon' ? new BMap.Polygon(path, style) : new BMap.Polyline(path, style);
      this._complete(this._mode, overlay, this._shapeEvent(overlay));
    },
    _onmousedown: function (e) {
      if (this._mode === 'circle' || this._mode === 'rectangle') { this._start = e.latlng; }
    },
    _onmousemove: function (e) {
      if ((this._mode === 'polyline' || this._mode === 'polygon') && this._points && this._points.length) {
        this._preview(this._points.concat([e.latlng]), this._mode === 'polygon');
        return;
      }
      if (!this._start) { return; }
      if (this._mode === 'rectangle') {
        this._preview(this._corners(this._start, e.latlng).map(internal.toLatLng), true);
      } else if (this._mode === 'circle') {
        var radius = this._lmap.distance(this._start, e.latlng);
        if (!this._draft) {
          this._draft = L.circle(this._start, L.extend({ radius: radius }, internal.pathStyle(this._style('circle'), true))).addTo(this._lmap);
        } else {
          this._draft.setRadius(radius);
        }
      }
    },
    _onmouseup: function (e) {
      if (!this._start) { return; }
      var start = this._start;
      if (start.equals(e.latlng)) { this._cancel(); return; }
      var overlay;
      if (this._mode === 'rectangle') {
        overlay = new BMap.Polygon(this._corners(start, e.latlng), this._style('rectangle'));
        this._complete('rectangle', overlay, this._shapeEvent(overlay));
      } else if (this._mode === 'circle') {
        overlay = new BMap.Circle(internal.fromLatLng(start), this._lmap.distance(start, e.latlng), this._style('circle'));
        this._complete('circle', overlay, this._shapeEvent(overlay));
      }
    },
    // Rectangle corners from the north-west corner clockwise: north-west,
    // north-east, south-east, south-west, whichever way it was dragged.
    _corners: function (a, b) {
      var west = Math.min(a.lng, b.lng), east = Math.max(a.lng, b.lng);
      var south = Math.min(a.lat, b.lat), north = Math.max(a.lat, b.lat);
      return [new BMap.Point(west, north), new BMap.Point(east, north), new BMap.Point(east, south),
        new BMap.Point(west, south)];
    }
  });

  global.BMapLib = global.BMapLib || {};
  global.BMapGLLib = global.BMapGLLib || {};
  global.BMapLib.DrawingManager = DrawingManager;
  global.BMapGLLib.DrawingManager = DrawingManager;
})(window);
