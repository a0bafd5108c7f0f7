#pragma once

// The script that turns the wizard's CImpIDispatch, as Qt WebChannel hands
// it to a page, into the page's window.external:
//
// - the calls of the object and nothing else, found by name without regard
//   to letter case, answering at once (a trailing function argument also
//   gets the answer, for pages written for channel objects);
// - Property("transfermanifest") is the manifest as a DOM document (the
//   browser's own XML document) that the page reads and changes with the
//   usual DOM calls; each change goes back to the wizard, and FinalNext,
//   FinalBack and Cancel send what is pending first, so the wizard sends
//   what the page last wrote.
//
// The wizard's manifest is fetched before window.externalReady resolves.

#include <QString>

namespace online::ui {

// A script function expression taking the channel object and returning a
// promise of the page's external object.
QString PrintExternalWrapper();

} // namespace online::ui
