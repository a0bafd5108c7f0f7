/*
 * Holds, as one string literal, the page-side script that wraps the channel object into
 * window.external; all of its logic runs in the browser, and the C++ side only returns the text.
 * The script keeps the parsed manifest and a MutationObserver on it as shared state. Every DOM
 * edit is serialised again and pushed through raw.Property, and the final calls flush whatever the
 * observer has not yet delivered.
 */
#include "online/ui/PrintPageScript.h"

namespace online::ui {

// The text is a parenthesised function expression, so evaluating it yields the function rather
// than running it.
QString PrintExternalWrapper() {
    // The promise resolves only after the channel's asynchronous Property call answers, so the
    // manifest is parsed before the page gets external. An empty, non-string or unparsable value
    // leaves the manifest null and creates no observer, so Property then answers null and the
    // final calls send nothing. takeRecords empties the observer's queue, so a flush sends once
    // and the queued callback does not repeat it. The set, delete and define traps report success
    // without changing anything, which keeps strict-mode page code from throwing when it assigns
    // to external.
    return QStringLiteral(R"js((function (raw) {
    'use strict';
    var NAMES = ['Property', 'Caption', 'SetHeaderText', 'SetWizardButtons', 'FinalBack',
                 'FinalNext', 'Cancel', 'PassportAuthenticate'];
    var manifest = null;
    var observer = null;

    function send() {
        raw.Property('transfermanifest', new XMLSerializer().serializeToString(manifest));
    }
    function sendPending() {
        if (observer && observer.takeRecords().length > 0) {
            send();
        }
    }
    function documentOf(text) {
        if (typeof text !== 'string' || text === '') {
            return null;
        }
        var doc = new DOMParser().parseFromString(text, 'text/xml');
        if (doc.getElementsByTagName('parsererror').length > 0) {
            return null;
        }
        observer = new MutationObserver(send);
        observer.observe(doc, { subtree: true, childList: true, attributes: true,
                                characterData: true });
        return doc;
    }
    function answer(args, value) {
        var last = args[args.length - 1];
        if (typeof last === 'function') {
            last(value);
        }
        return value;
    }
    function text(value) {
        return value === undefined || value === null ? '' : String(value);
    }

    var calls = {
        Property: function (name) {
            var value = text(name).toLowerCase() === 'transfermanifest' ? manifest : undefined;
            return answer(arguments, value);
        },
        Caption: function (caption) { raw.Caption(text(caption)); return answer(arguments); },
        SetHeaderText: function (title, subtitle) {
            raw.SetHeaderText(text(title), text(subtitle));
            return answer(arguments);
        },
        SetWizardButtons: function (back, next, finish) {
            raw.SetWizardButtons(back, next, finish);
            return answer(arguments);
        },
        FinalBack: function () { sendPending(); raw.FinalBack(); return answer(arguments); },
        FinalNext: function () { sendPending(); raw.FinalNext(); return answer(arguments); },
        Cancel: function () { sendPending(); raw.Cancel(); return answer(arguments); },
        PassportAuthenticate: function () {
            raw.PassportAuthenticate();
            return answer(arguments, true);
        }
    };
    var byName = {};
    NAMES.forEach(function (name) { byName[name.toLowerCase()] = calls[name]; });
    var external = new Proxy(calls, {
        get: function (target, key) {
            return typeof key === 'string' ? byName[key.toLowerCase()] : undefined;
        },
        has: function (target, key) {
            return typeof key === 'string' && byName.hasOwnProperty(key.toLowerCase());
        },
        set: function () { return true; },
        deleteProperty: function () { return true; },
        defineProperty: function () { return true; }
    });
    return new Promise(function (resolve) {
        raw.Property('transfermanifest', null, function (value) {
            manifest = documentOf(value);
            resolve(external);
        });
    });
}))js");
}

} // namespace online::ui
