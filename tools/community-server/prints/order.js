// Sample Photo Lab: the pages of an order, talking to the photo program
// through its external object (window.external once window.externalReady
// has resolved).

var SIZES = [
    { id: '4x6', label: '4 × 6 in', price: 0.19, minLong: 900, minShort: 600 },
    { id: '5x7', label: '5 × 7 in', price: 0.99, minLong: 1050, minShort: 750 },
    { id: '8x10', label: '8 × 10 in', price: 2.99, minLong: 1500, minShort: 1200 }
];

// Until the wizard's object is there, Back returns to the companies.
function OnBack() { if (window.external && window.external.FinalBack) window.external.FinalBack(); }
function OnNext() {}

function sizeById(id) {
    for (var i = 0; i < SIZES.length; i++) {
        if (SIZES[i].id === id) return SIZES[i];
    }
    return SIZES[0];
}

function money(value) { return '$' + value.toFixed(2); }

function bytes(count) {
    var n = Number(count) || 0;
    if (n >= 1048576) return (n / 1048576).toFixed(1) + ' MB';
    if (n >= 1024) return Math.round(n / 1024) + ' KB';
    return n + ' bytes';
}

function fileList(manifest) {
    return manifest ? Array.prototype.slice.call(manifest.getElementsByTagName('file')) : [];
}

function pixels(file) {
    var size = { cx: 0, cy: 0 };
    var properties = file.getElementsByTagName('imageproperty');
    for (var i = 0; i < properties.length; i++) {
        size[properties[i].getAttribute('id')] = Number(properties[i].textContent) || 0;
    }
    return size;
}

function postOf(file) {
    for (var child = file.firstElementChild; child; child = child.nextElementSibling) {
        if (child.nodeName.toLowerCase() === 'post') return child;
    }
    return null;
}

function postField(post, name) {
    if (!post) return '';
    for (var child = post.firstElementChild; child; child = child.nextElementSibling) {
        if (child.getAttribute('name') === name) return child.textContent;
    }
    return '';
}

function cell(row, text, className) {
    var td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    row.appendChild(td);
    return td;
}

function qualityNote(size, px) {
    var long = Math.max(px.cx, px.cy), short = Math.min(px.cx, px.cy);
    if (!long) return { text: '', className: '' };
    if (long < size.minLong || short < size.minShort) {
        return { text: 'Low resolution for this size', className: 'hint' };
    }
    return { text: 'Sharp', className: 'ok' };
}

// ---- The start page: a size and a number of copies for each photo ----

function startPage() {
    var order = document.body.getAttribute('data-order');
    window.externalReady.then(function (external) {
        external.Caption('Sample Photo Lab');
        external.SetHeaderText('Choose your prints',
                               'Pick a size and the number of copies of each photo');
        var manifest = external.Property('transfermanifest');
        var files = fileList(manifest);
        reportManifest(order, manifest);
        var body = document.querySelector('#photos tbody');
        var rows = files.map(function (file) { return photoRow(body, file); });
        document.getElementById('empty').hidden = files.length > 0;
        function update() {
            var total = 0, prints = 0;
            rows.forEach(function (row) {
                var copies = row.copies();
                total += copies * sizeById(row.size()).price;
                prints += copies;
                row.note();
            });
            document.getElementById('total').textContent = money(total);
            document.getElementById('count').textContent =
                prints + (prints === 1 ? ' print' : ' prints');
            external.SetWizardButtons(true, prints > 0, false);
        }
        body.addEventListener('input', update);
        update();
        window.OnBack = function () { external.FinalBack(); };
        window.OnNext = function () {
            rows.forEach(function (row) { row.write(manifest, order); });
            writeResultPages(manifest, order);
            location.href = '/prints/review?order=' + encodeURIComponent(order);
        };
    });
}

function photoRow(body, file) {
    var post = postOf(file);
    var px = pixels(file);
    var row = document.createElement('tr');
    cell(row, file.getAttribute('destination')).className = 'name';
    cell(row, px.cx && px.cy ? px.cx + ' × ' + px.cy : '—', 'num');
    cell(row, bytes(file.getAttribute('size')), 'num');
    var select = document.createElement('select');
    SIZES.forEach(function (size) {
        var option = document.createElement('option');
        option.value = size.id;
        option.textContent = size.label + ' · ' + money(size.price);
        select.appendChild(option);
    });
    select.value = postField(post, 'size') || '4x6';
    cell(row, '').appendChild(select);
    var copies = document.createElement('input');
    copies.type = 'number';
    copies.min = '0';
    copies.max = '99';
    copies.value = post ? postField(post, 'copies') || '1' : '1';
    cell(row, '').appendChild(copies);
    var note = cell(row, '');
    body.appendChild(row);
    return {
        size: function () { return select.value; },
        copies: function () { return Math.max(0, Math.min(99, parseInt(copies.value, 10) || 0)); },
        note: function () {
            var q = qualityNote(sizeById(select.value), px);
            note.textContent = q.text;
            note.className = q.className;
        },
        // A photo with copies gets a post element; one without none, so
        // the program does not send it.
        write: function (manifest, order) {
            var old = postOf(file);
            if (old) file.removeChild(old);
            if (this.copies() === 0) return;
            var post = manifest.createElement('post');
            post.setAttribute('href', location.origin + '/prints/upload');
            post.setAttribute('name', 'photo');
            post.setAttribute('filename', file.getAttribute('destination'));
            [['order', order], ['size', this.size()], ['copies', String(this.copies())]]
                .forEach(function (pair) {
                    var field = manifest.createElement('field');
                    field.setAttribute('name', pair[0]);
                    field.textContent = pair[1];
                    post.appendChild(field);
                });
            file.appendChild(post);
        }
    };
}

function writeResultPages(manifest, order) {
    var root = manifest.documentElement;
    [['successpage', 'done'], ['cancelledpage', 'cancelled'], ['failurepage', 'failed']]
        .forEach(function (pair) {
            Array.prototype.slice.call(manifest.getElementsByTagName(pair[0]))
                .forEach(function (old) { old.parentNode.removeChild(old); });
            var page = manifest.createElement(pair[0]);
            page.setAttribute('href', location.origin + '/prints/' + pair[1] + '?order=' +
                                      encodeURIComponent(order));
            root.appendChild(page);
        });
}

// The shop keeps the manifest it was handed with the order.
function reportManifest(order, manifest) {
    if (!manifest) return;
    fetch('/prints/report?order=' + encodeURIComponent(order) + '&kind=manifest', {
        method: 'POST',
        body: new XMLSerializer().serializeToString(manifest)
    });
}

// ---- The review page ----

function reviewPage() {
    var order = document.body.getAttribute('data-order');
    window.externalReady.then(function (external) {
        external.SetHeaderText('Review your order',
                               'Order ' + order + ' · click Next to send your photos');
        var manifest = external.Property('transfermanifest');
        var body = document.querySelector('#photos tbody');
        var total = 0, prints = 0;
        fileList(manifest).forEach(function (file) {
            var post = postOf(file);
            if (!post) return;
            var size = sizeById(postField(post, 'size'));
            var copies = parseInt(postField(post, 'copies'), 10) || 0;
            var row = document.createElement('tr');
            cell(row, file.getAttribute('destination')).className = 'name';
            cell(row, size.label);
            cell(row, String(copies), 'num');
            cell(row, money(copies * size.price), 'num');
            body.appendChild(row);
            total += copies * size.price;
            prints += copies;
        });
        document.getElementById('total').textContent = money(total);
        document.getElementById('count').textContent = prints + (prints === 1 ? ' print' : ' prints');
        external.SetWizardButtons(true, prints > 0, false);
        window.OnBack = function () {
            location.href = '/prints/?order=' + encodeURIComponent(order);
        };
        window.OnNext = function () { external.FinalNext(); };
    });
}

// ---- The pages after the upload ----

function resultPage(title, subtitle) {
    window.externalReady.then(function (external) {
        external.SetHeaderText(title, subtitle);
        external.SetWizardButtons(false, false, true);
        window.OnBack = function () {};
        window.OnNext = function () { external.FinalNext(); };
    });
}
