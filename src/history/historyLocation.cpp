#include "history/historyLocation.h"

#include "history/historyError.h"
#include "link/ProgramDirectory.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The URL with "user:password@" shortened to "user@", for messages.
std::string withoutPassword(std::string_view url) {
    const auto schemeEnd = url.find("://");
    const auto at = url.find('@');
    if (schemeEnd == std::string_view::npos || at == std::string_view::npos)
        return std::string(url);
    const auto colon = url.find(':', schemeEnd + 3);
    if (colon == std::string_view::npos || colon > at)
        return std::string(url);
    return std::string(url.substr(0, colon)) + std::string(url.substr(at));
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One "keyword='value'" of a libpq connection string.
std::string conninfoField(std::string_view keyword, const std::string& value) {
    std::string quoted;
    for (const char c : value) {
        if (c == '\\' || c == '\'')
            quoted += '\\';
        quoted += c;
    }
    return std::string(keyword) + "='" + quoted + "' ";
}

// The URL as libpq's keyword form, which SOCI passes on unchanged (it reads
// its own options out of the text and would take a URL apart). A server
// that does not answer must not hold an operation for libpq's default of
// forever: connect_timeout is 3 seconds unless the URL says otherwise.
std::string conninfoFromUrl(std::string_view url, std::string_view scheme) {
    std::string_view rest = url.substr(scheme.size() + 3);
    std::string_view query;
    if (const auto q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    std::string_view database;
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        database = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    std::string out;
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const auto colon = credentials.find(':');
        out += conninfoField("user", percentDecoded(credentials.substr(0, colon)));
        if (colon != std::string_view::npos)
            out += conninfoField("password", percentDecoded(credentials.substr(colon + 1)));
    }
    std::string_view host = rest;
    if (!host.empty() && host.front() == '[') { // [::1]:5432
        const auto close = host.find(']');
        const std::string_view after = close == std::string_view::npos ? "" : host.substr(close + 1);
        if (after.size() > 1 && after.front() == ':')
            out += conninfoField("port", std::string(after.substr(1)));
        host = host.substr(1, close == std::string_view::npos ? host.size() - 1 : close - 1);
    } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
        out += conninfoField("port", std::string(host.substr(colon + 1)));
        host = host.substr(0, colon);
    }
    if (!host.empty())
        out += conninfoField("host", percentDecoded(host));
    if (!database.empty())
        out += conninfoField("dbname", percentDecoded(database));
    bool timeout = false;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string key = percentDecoded(pair.substr(0, equals));
        timeout = timeout || key == "connect_timeout";
        out += conninfoField(key, percentDecoded(pair.substr(equals + 1)));
    }
    if (!timeout)
        out += conninfoField("connect_timeout", "3");
    out.pop_back();
    return out;
}

} // namespace

historyLocation historyLocationFrom(std::string_view text) {
    const std::string_view url = trim(text);
    if (url.empty())
        throw historyError("The history location is empty; give a postgresql:// URL or a file.");
    const std::string scheme =
        lower(url.substr(0, url.find(':') == std::string_view::npos ? 0 : url.find(':')));
    if (scheme == "postgresql" || scheme == "postgres") {
        if (!startsWith(url.substr(scheme.size()), "://"))
            throw historyError("The history URL \"" + withoutPassword(url) +
                               "\" is not of the form postgresql://user@host[:port]/database.");
        return {historyEngine::POSTGRESQL, conninfoFromUrl(url, scheme), withoutPassword(url)};
    }
    if (scheme == "sqlite") {
        std::string_view path = url.substr(scheme.size() + 1);
        if (startsWith(path, "//"))
            path.remove_prefix(2);
        if (path.empty())
            throw historyError("The history URL \"" + std::string(url) + "\" names no file.");
        return {historyEngine::SQLITE, std::string(path), std::string(path)};
    }
    if (url.find("://") != std::string_view::npos)
        throw historyError("The history URL \"" + withoutPassword(url) +
                           "\" is neither postgresql:// nor sqlite: (nor a file).");
    return {historyEngine::SQLITE, std::string(url), std::string(url)};
}

fs::path defaultHistoryFile() {
    return fs::path(dataHomeDirectory()) / "history.sqlite3";
}

fs::path historyOutboxFile() {
    return fs::path(dataHomeDirectory()) / "history-outbox.sqlite3";
}

fs::path historyOptionsFile() {
    return fs::path(configDirectory()) / "options.ini";
}

std::optional<std::string> configuredHistoryUrl(const fs::path& optionsFile) {
    std::ifstream in(optionsFile);
    std::string line;
    bool inOptions = false;
    while (std::getline(in, line)) {
        const std::string_view text = trim(line);
        if (text.empty() || text.front() == ';' || text.front() == '#')
            continue;
        if (text.front() == '[') {
            inOptions = lower(text) == "[options]";
            continue;
        }
        const auto equals = text.find('=');
        if (!inOptions || equals == std::string_view::npos ||
            lower(trim(text.substr(0, equals))) != "history")
            continue;
        const std::string_view value = trim(text.substr(equals + 1));
        if (value.empty())
            return std::nullopt;
        return std::string(value);
    }
    return std::nullopt;
}

historyLocation chooseHistoryLocation(const std::optional<std::string>& commandLine) {
    if (commandLine)
        return historyLocationFrom(*commandLine);
    if (const auto configured = configuredHistoryUrl(historyOptionsFile()))
        return historyLocationFrom(*configured);
    const std::string file = defaultHistoryFile().string();
    return {historyEngine::SQLITE, file, file};
}
