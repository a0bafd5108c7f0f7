/*
 * Keeps secrets in the Secret Service through libsecret, each under a schema with one string
 * attribute, "name", that holds the key. Every public call first checks with SecretServiceRunning
 * that a session bus is reachable and that some process already owns the service's bus name. Only
 * then does it make libsecret's synchronous store, lookup or clear call. GError results are freed
 * by DropError and are reported to the caller only as false or nothing.
 */
#include "platform/SecretStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

namespace platform {
namespace {

// The well-known bus name that a running Secret Service owns.
constexpr const char* kSecretsName = "org.freedesktop.secrets";
// Bounds the NameHasOwner call, so a stalled bus delays the caller by at most five seconds.
constexpr int kBusCallTimeoutMs = 5000;

const SecretSchema* Schema() {
    // The schema is built once, in a thread-safe static initializer, and then shared by pointer.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "net.orvanta.Orvanta.Secret";
        made.flags = SECRET_SCHEMA_NONE;
        // Only the first attribute slot is filled; the zeroed slot after it ends the attribute
        // list.
        made.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

// Without an address in the environment GLib would fall back to the
// runtime directory's socket, or else autolaunch a bus on the X display.
bool SessionBusReachable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return false;
    }
    struct stat info {};
    const std::string socket = std::string(runtime) + "/bus";
    // The runtime directory counts only if it holds a socket named "bus"; a plain file of that
    // name does not count.
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

void DropError(GError*& error) {
    if (error != nullptr) {
        g_error_free(error);
        error = nullptr;
    }
}

} // namespace

bool SecretServiceRunning() {
    if (!SessionBusReachable()) {
        return false;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        DropError(error);
        return false;
    }
    // NO_AUTO_START asks the bus daemon itself whether the name has an owner without activating
    // it, so no keyring is started just to answer.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kSecretsName), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusCallTimeoutMs, nullptr, &error);
    // The connection is unreferenced as soon as the call returns, whether or not a reply came
    // back.
    g_object_unref(bus);
    if (reply == nullptr) {
        DropError(error);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

bool StoreSecret(const std::string& key, const std::string& label, const std::string& secret) {
    if (!SecretServiceRunning()) {
        return false;
    }
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                   secret.c_str(), nullptr, &error, "name", key.c_str(), nullptr);
    DropError(error);
    return stored != FALSE;
}

std::optional<std::string> LookupSecret(const std::string& key) {
    if (!SecretServiceRunning()) {
        return std::nullopt;
    }
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    // An error is dropped here, so a failed lookup and a missing secret both return nothing.
    DropError(error);
    if (secret == nullptr) {
        return std::nullopt;
    }
    std::string value(secret);
    secret_password_free(secret);
    return value;
}

bool ClearSecret(const std::string& key) {
    if (!SecretServiceRunning()) {
        return false;
    }
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    // libsecret reports success both when it removed a secret and when there was none, so only an
    // error counts as failure.
    const bool failed = error != nullptr;
    DropError(error);
    return !failed;
}

} // namespace platform
