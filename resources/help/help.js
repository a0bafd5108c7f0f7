// Shown inside Orvanta, the pages name this computer's own places of the
// program's files: every <code data-location="NAME"> gets the path the
// program reports for NAME. In a web browser the usual places stay.
(function () {
    function fill(locations) {
        var places = document.querySelectorAll("[data-location]");
        for (var i = 0; i < places.length; ++i) {
            var path = locations[places[i].getAttribute("data-location")];
            if (path) {
                places[i].textContent = path;
                places[i].classList.add("live");
            }
        }
    }
    if (window.externalReady) {
        window.externalReady.then(function (external) {
            external.Locations(fill);
        });
    }
})();
