// The script of the map pages (214 for playback, 225 for the driving analysis). The host calls
// these functions by name with text arguments; the page reports "Initialized" through the host
// object once the map exists. Each page sets `routeMapPage` before loading this file:
//   center          where the map starts, [latitude, longitude]
//   loadingAtStart  the loading box shows from `initialize` until the first position
//   addRouteIcon    the icon `addRoute` places ("camera" or "node")
var folder = "";
var tileUrl = "";
var tileAttribution = "";
var map = null;
var icons = {};
var positionMarker = null;
var routeLine = null;
var routePoints = [];
var markers = [];
var pointCount = 0;
var loading = false;
var host = null;
var hostQueue = [];

function callHost(text) {
  if (host) { host.CallHostFunc(text); return; }
  hostQueue.push(text);
}

if (typeof QWebChannel !== "undefined" && typeof qt !== "undefined") {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.host;
    while (hostQueue.length) host.CallHostFunc(hostQueue.shift());
  });
}

function fileAddress(path) {
  return /^[a-z]+:/i.test(path) ? path : "file://" + path;
}

// Extra arguments some callers pass (event and frame numbers) are not used.
function initialize(programFolder, scriptAddress, tiles, attribution) {
  folder = fileAddress(programFolder);
  tileUrl = tiles || "";
  tileAttribution = attribution || "";
  if (routeMapPage.loadingAtStart)
    indicateLoading();
  var css = document.createElement("link");
  css.rel = "stylesheet";
  css.href = scriptAddress.replace(/\.js$/, ".css");
  document.head.appendChild(css);
  // In a narrow map the attribution wraps beside the scale bar (at most 100 px wide, bottom
  // left) instead of running over it.
  var narrow = document.createElement("style");
  narrow.textContent = ".leaflet-control-attribution { max-width: calc(100vw - 130px); }";
  document.head.appendChild(narrow);
  var script = document.createElement("script");
  script.src = scriptAddress;
  script.onload = start;
  document.head.appendChild(script);
}

// The map exists once the map library has loaded; the host hears of it then.
function start() {
  map = L.map("map_canvas", { zoomControl: true, attributionControl: true, zoom: 16,
                              center: routeMapPage.center });
  if (tileUrl)
    L.tileLayer(tileUrl, { attribution: tileAttribution, maxZoom: 19 }).addTo(map);
  L.control.scale().addTo(map);
  icons.arrow = L.icon({ iconUrl: folder + "/arrow.png", iconSize: [18, 25], iconAnchor: [7, 27] });
  icons.camera = L.icon({ iconUrl: folder + "/camera.png", iconSize: [19, 15], iconAnchor: [9, 7] });
  icons.node = L.icon({ iconUrl: folder + "/node.png", iconSize: [7, 7], iconAnchor: [3, 3] });
  callHost("Initialized");
}

function doMoveCenter(latitude, longitude) {
  noData();
  var at = [parseFloat(latitude), parseFloat(longitude)];
  map.panTo(at);
  if (!positionMarker)
    positionMarker = L.marker(at, { icon: icons.arrow, zIndexOffset: 1000 }).addTo(map);
  positionMarker.setLatLng(at);
}

function clearRoute() {
  pointCount = 0;
  indicateLoading();
  if (routeLine) { map.removeLayer(routeLine); routeLine = null; }
  markers.forEach(function (m) { map.removeLayer(m); });
  markers = [];
  routePoints = [];
}

function addSingleRoute(latitude, longitude) {
  var at = [parseFloat(latitude), parseFloat(longitude)];
  routePoints.push(at);
  pointCount++;
  markers.push(L.marker(at, { icon: icons.node, interactive: false }).addTo(map));
}

function addRoute(latitude, longitude) {
  var icon = routeMapPage.addRouteIcon === "camera" ? icons.camera : icons.node;
  markers.push(L.marker([parseFloat(latitude), parseFloat(longitude)], { icon: icon }).addTo(map));
}

function drawRoute() {
  if (routeLine) map.removeLayer(routeLine);
  routeLine = L.polyline(routePoints, { color: "#ff0000", opacity: 0.5, weight: 4 }).addTo(map);
}

function showArrow() {
  if (!positionMarker) return;
  var at = positionMarker.getLatLng();
  map.removeLayer(positionMarker);
  positionMarker = L.marker(at, { icon: icons.arrow, zIndexOffset: 1000 }).addTo(map);
}

function noData() {
  loading = false;
  displayLoadingMsg();
}

function indicateLoading() {
  loading = true;
  displayLoadingMsg();
}

// The loading box stays centred in the map while loading is on.
function displayLoadingMsg() {
  var box = document.getElementById("loadingMessage");
  if (!box) return;
  if (!loading) { box.style.display = "none"; return; }
  box.style.display = "block";
  var canvas = document.getElementById("map_canvas");
  if (!map) { box.style.left = "80px"; box.style.top = "130px"; return; }
  box.style.left = Math.max(0, (canvas.clientWidth - box.offsetWidth) / 2) + "px";
  box.style.top = Math.max(0, (canvas.clientHeight - box.offsetHeight) / 2) + "px";
}

setInterval(displayLoadingMsg, 300);
