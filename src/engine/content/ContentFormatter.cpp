/*
 * Rewrites a JSON text in one layout while keeping its comments. The text is first checked by
 * ContentFiles::ParseJson, then split into tokens, built into a tree of nodes that carry their
 * comments, and printed by Writer. For scene and prefab paths, layer numbers in the tree are
 * swapped for names before printing. The printed text is then parsed again and compared with the
 * first parse, with layers turned back to numbers on both sides, and a result is handed out only
 * when the two are equal. Values travel as the characters they were written with, so a number such
 * as 1.50 is never converted and reprinted.
 */
#include "engine/content/ContentFormatter.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/content/ContentFiles.h"
#include "platform/Scene.h"

// A namespace of its own: unity builds put this file beside others with file-local helpers.
namespace content_format {
// ---------------------------------------------------------------------------------------------
// Reading: tokens, then a tree that keeps the comments where they stood.

enum class Tok { Open, Close, Colon, Comma, String, Literal, Comment, End };

// Strings keep their quotes and escapes in `text`, and comments keep their markers, so the writer
// can emit any token unchanged.
struct Token {
    Tok kind;
    std::string text;
    int line;   // where the token starts (0-based)
    int col;
    int endLine;   // where it ends: differs for block comments over several lines
    // Byte position in the source, which ContentFiles::Place turns into a 1-based line and column
    // for errors.
    size_t offset;
};

// The text failed to read as content JSON at `offset`.
struct Unreadable {
    size_t offset;
    std::string what;
};

// Splits the text in one pass. `line` and `lineStart` follow the newlines, and a column is the
// byte distance from `lineStart`.
std::vector<Token> Tokenize(const std::string& s) {
    std::vector<Token> out;
    int line = 0;
    size_t lineStart = 0;
    size_t i = 0;
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;   // a byte-order mark carries no content
    // `line` is captured by reference and read at the time of the call, so it gives the end line;
    // a token spanning lines must pass the start line it saved earlier.
    auto push = [&](Tok kind, size_t begin, size_t end, int startLine, size_t startLineStart) {
        out.push_back({kind, s.substr(begin, end - begin), startLine, static_cast<int>(begin - startLineStart), line, begin});
    };
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') {
            ++line;
            lineStart = ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '{' || c == '[') {
            push(Tok::Open, i, i + 1, line, lineStart), ++i;
        } else if (c == '}' || c == ']') {
            push(Tok::Close, i, i + 1, line, lineStart), ++i;
        } else if (c == ':') {
            push(Tok::Colon, i, i + 1, line, lineStart), ++i;
        } else if (c == ',') {
            push(Tok::Comma, i, i + 1, line, lineStart), ++i;
        } else if (c == '"') {
            // A backslash skips two characters, so \" does not end the string. That step can jump
            // past the end of the text, hence the bounds test before s[i] is read again.
            size_t b = i++;
            while (i < s.size() && s[i] != '"' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
            if (i >= s.size() || s[i] != '"') throw Unreadable{b, "a string without its closing quote"};
            push(Tok::String, b, ++i, line, lineStart);
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            size_t b = i;
            while (i < s.size() && s[i] != '\n') ++i;
            // Trimming the end drops the carriage return of a CRLF line, which would otherwise be
            // written out as part of the comment.
            size_t e = i;
            while (e > b && (s[e - 1] == '\r' || s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
            push(Tok::Comment, b, e, line, lineStart);
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t b = i, bLineStart = lineStart;
            int bLine = line;
            size_t e = s.find("*/", i + 2);
            if (e == std::string::npos) throw Unreadable{b, "a comment without its closing */"};
            for (i = b; i < e + 2; ++i)
                if (s[i] == '\n') ++line, lineStart = i + 1;
            push(Tok::Comment, b, e + 2, bLine, bLineStart);
        } else {
            // Takes everything up to a delimiter without checking that it is a number, true, false
            // or null; ParseJson has already done so in Format. A lone '/' is itself a delimiter,
            // so nothing is consumed and it is reported here instead of looping forever.
            size_t b = i;
            while (i < s.size() && std::string_view(" \t\r\n{}[]:,\"/").find(s[i]) == std::string_view::npos) ++i;
            if (i == b) throw Unreadable{b, std::string("unexpected '") + c + "'"};
            push(Tok::Literal, b, i, line, lineStart);
        }
    }
    // The End token lets the parser look at t_[i_] without a bounds check, since nothing steps
    // past it.
    out.push_back({Tok::End, "", line, static_cast<int>(i - lineStart), line, i});
    return out;
}

// One value with the comments that belong to it. `key` stays empty for array items and the root,
// and `text` for arrays and objects.
struct Node {
    enum Kind { Scalar, Array, Object } kind = Scalar;
    std::string text;                   // a scalar as written
    std::string key;                    // an object member's key as written
    std::vector<std::string> leading;   // comments on lines of their own before the value
    std::string trailing;               // comments after the value on its last line
    // Column of the first trailing comment in the source; further ones are joined behind it with a
    // space.
    int trailingCol = 0;
    std::string open;                   // comments after the opening bracket on its line
    int openCol = 0;
    std::vector<std::string> closing;   // comments after the last item
    std::vector<Node> items;
};

// Recursive descent over the tokens. Comments that cannot be placed yet wait in `pending_` until
// the next value, closing bracket or end of file claims them.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    void ParseFile(Node& root, std::vector<std::string>& tail) {
        // With no `same` string the line is irrelevant, and every comment goes to `pending_`.
        TakeComments(-1, nullptr, nullptr);
        root.leading = std::move(pending_);
        pending_.clear();
        int end = ParseValue(root);
        // Comments on the value's last line stay beside it; later ones are left in `pending_` and
        // become the tail.
        TakeComments(end, &root.trailing, &root.trailingCol);
        tail = std::move(pending_);
        if (t_[i_].kind != Tok::End) throw Unreadable{t_[i_].offset, "text after the end of the value"};
    }

private:
    // Comments from here on: those starting on `line` join `same`, the others wait for the next value.
    void TakeComments(int line, std::string* same, int* sameCol) {
        for (; t_[i_].kind == Tok::Comment; ++i_) {
            if (same && t_[i_].line == line) {
                if (same->empty()) *sameCol = t_[i_].col;
                *same += (same->empty() ? "" : " ") + t_[i_].text;
            } else {
                pending_.push_back(t_[i_].text);
            }
        }
    }
    const Token& Expect(Tok kind, const char* what) {
        if (t_[i_].kind != kind) throw Unreadable{t_[i_].offset, std::string("expected ") + what};
        return t_[i_++];
    }
    // Returns the line the value ends on.
    int ParseValue(Node& n) {
        const Token& tok = t_[i_];
        if (tok.kind == Tok::String || tok.kind == Tok::Literal) {
            n.text = tok.text;
            ++i_;
            // A string or literal cannot span lines, so its start line is also its end line.
            return tok.line;
        }
        if (tok.kind != Tok::Open) throw Unreadable{tok.offset, "expected a value"};
        bool object = tok.text == "{";
        n.kind = object ? Node::Object : Node::Array;
        ++i_;
        // In "[ // sizes" the comment belongs to the bracket; one on the next line waits for the
        // first item, or for `closing` if the list is empty.
        TakeComments(tok.line, &n.open, &n.openCol);
        for (;;) {
            if (t_[i_].kind == Tok::Close) {
                // Also reached straight after a comma, and the bracket's shape is not compared
                // with the opening one: ParseJson has refused such texts before this parser runs.
                n.closing = std::move(pending_);
                pending_.clear();
                return t_[i_++].line;
            }
            Node item;
            item.leading = std::move(pending_);
            pending_.clear();
            if (object) {
                item.key = Expect(Tok::String, "a key in quotes").text;
                TakeComments(-1, nullptr, nullptr);
                Expect(Tok::Colon, "':'");
                TakeComments(-1, nullptr, nullptr);
                // Comments between a key and its value move before the key.
                for (auto& c : pending_) item.leading.push_back(std::move(c));
                // Must be empty before descending, or the nested value would hand these comments
                // to its own first item.
                pending_.clear();
            }
            int end = ParseValue(item);
            TakeComments(end, &item.trailing, &item.trailingCol);
            if (t_[i_].kind == Tok::Comma) {
                int commaLine = t_[i_++].line;
                TakeComments(commaLine, &item.trailing, &item.trailingCol);
            } else if (t_[i_].kind != Tok::Close) {
                throw Unreadable{t_[i_].offset, "expected ',' or a closing bracket"};
            }
            n.items.push_back(std::move(item));
        }
    }

    std::vector<Token> t_;
    size_t i_ = 0;
    std::vector<std::string> pending_;
};

// ---------------------------------------------------------------------------------------------
// Layers by name: an object's "layer" in scene files and templates (objects of a scene's list,
// a template's root, and the children of either).

bool IsLayerNumber(const std::string& s) {
    // At most two digits, so std::stoi cannot overflow or throw; "-1", "1.5" and "100" are left as
    // written.
    return !s.empty() && s.size() <= 2 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keys are compared with their quotes because nodes hold them as written. A number whose layer has
// no name stays a number.
void NameLayers(Node& object) {
    if (object.kind != Node::Object) return;
    for (auto& m : object.items) {
        if (m.key == "\"layer\"" && m.kind == Node::Scalar && IsLayerNumber(m.text)) {
            std::string name = LayerMask::LayerToName(std::stoi(m.text));
            // dump() adds the quotes and any escapes, giving the same form as a string token.
            if (!name.empty()) m.text = Json(name).dump();
        } else if (m.key == "\"children\"" && m.kind == Node::Array) {
            for (auto& child : m.items) NameLayers(child);
        }
    }
}

// The loader's view of the same objects: layers as numbers, so two texts compare by what they load to.
void NumberLayers(Json& object) {
    if (!object.is_object()) return;
    // A name that gives no layer number stays a string, so it still compares equal to itself on
    // the other side.
    if (auto l = object.find("layer"); l != object.end() && l->is_string())
        if (int n = LayerMask::NameToLayer(l->get<std::string>()); n >= 0) *l = n;
    if (auto c = object.find("children"); c != object.end() && c->is_array())
        for (auto& child : *c) NumberLayers(child);
}

// Calls `f` on the root and on each item of its "objects" list; going down into "children" is left
// to `f`. It works on both Node and Json trees, and `if constexpr` is needed because neither
// branch compiles for the other type.
template <class T, class F>
void ForEachObject(T& root, F&& f) {
    f(root);
    if constexpr (std::is_same_v<T, Json>) {
        if (root.is_object())
            if (auto o = root.find("objects"); o != root.end() && o->is_array())
                for (auto& item : *o) f(item);
    } else {
        if (root.kind == Node::Object)
            for (auto& m : root.items)
                if (m.key == "\"objects\"" && m.kind == Node::Array)
                    for (auto& item : m.items) f(item);
    }
}

// ---------------------------------------------------------------------------------------------
// Writing.

std::string Flat(const Node& n) {
    // Comments are not written here, so the caller must first make sure through MayInline that
    // there are none inside.
    if (n.kind == Node::Scalar) return n.text;
    std::string s = n.kind == Node::Array ? "[" : "{";
    for (size_t i = 0; i < n.items.size(); ++i) {
        if (i) s += ", ";
        if (n.kind == Node::Object) s += n.items[i].key + ": ";
        s += Flat(n.items[i]);
    }
    return s + (n.kind == Node::Array ? "]" : "}");
}

// The value's own leading and trailing comments do not count, since its parent writes them outside
// the value.
bool HasInnerComments(const Node& n) {
    if (!n.open.empty() || !n.closing.empty()) return true;
    for (auto& item : n.items)
        if (!item.leading.empty() || !item.trailing.empty() || HasInnerComments(item)) return true;
    return false;
}

// Whether the value may take one line at all: no comment inside, and no list of several objects
// anywhere in it (those read best an object a line).
bool MayInline(const Node& n) {
    if (n.kind == Node::Scalar) return true;
    if (HasInnerComments(n)) return false;
    if (n.kind == Node::Array &&
        std::count_if(n.items.begin(), n.items.end(), [](const Node& i) { return i.kind == Node::Object; }) > 1)
        return false;
    // The check goes all the way down: an object holding [{"a": 1}, {"b": 2}] is itself broken
    // over lines, while one holding [{"a": 1}] may stay on one.
    return std::all_of(n.items.begin(), n.items.end(), MayInline);
}

class Writer {
public:
    std::string out;

    void File(const Node& root, const std::vector<std::string>& tail) {
        for (auto& c : root.leading) out += c + "\n";
        Value(root, 0, "");
        if (!root.trailing.empty()) Comment(root.trailing, root.trailingCol);
        for (auto& c : tail) out += "\n" + c;
        out += "\n";
    }

private:
    // Counted in bytes since the last newline, so a character outside ASCII takes more than one
    // column.
    int Column() const {
        size_t nl = out.rfind('\n');
        return static_cast<int>(nl == std::string::npos ? out.size() : out.size() - nl - 1);
    }
    void NewLine(int level) {
        out += "\n";
        out.append(static_cast<size_t>(level) * 2, ' ');
    }
    // A comment after code keeps the column it had when that is still free (aligned notes stay aligned).
    void Comment(const std::string& text, int col) {
        // With the text ending at column 15, a comment from column 20 gets five spaces; one from
        // column 10 gets a single space.
        int at = Column();
        out.append(static_cast<size_t>(col > at ? col - at : 1), ' ');
        out += text;
    }
    // Writes the value from the current column. `level` is the indent of the line it starts on.
    // `suffix` is only measured, not written: at column 95, a five-character value fits alone, but
    // with its comma it would reach 101 and is broken up.
    void Value(const Node& n, int level, const std::string& suffix) {
        if (n.kind == Node::Scalar) {
            out += n.text;
            return;
        }
        if (MayInline(n)) {
            std::string flat = Flat(n);
            if (Column() + flat.size() + suffix.size() <= static_cast<size_t>(ContentFormatter::kWidth)) {
                out += flat;
                return;
            }
        }
        bool plain = n.kind == Node::Array && !HasInnerComments(n) &&
                     std::all_of(n.items.begin(), n.items.end(), [](const Node& i) { return i.kind == Node::Scalar; });
        if (plain) {   // a long list of numbers or names: as many to a line as fit
            out += "[";
            NewLine(level + 1);
            for (size_t i = 0; i < n.items.size(); ++i) {
                // The comma is part of the piece, so it is never pushed to the start of the next
                // line.
                std::string piece = n.items[i].text + (i + 1 < n.items.size() ? "," : "");
                // The extra 1 is the separating space: at column 90 a nine-character piece just
                // fits in 100, and a ten-character one wraps. The first piece is exempt, as its
                // line is still fresh.
                if (i > 0 && Column() + 1 + piece.size() > static_cast<size_t>(ContentFormatter::kWidth)) NewLine(level + 1);
                else if (i > 0) out += " ";
                out += piece;
            }
            NewLine(level);
            out += "]";
            return;
        }
        out += n.kind == Node::Array ? "[" : "{";
        if (!n.open.empty()) Comment(n.open, n.openCol);
        for (size_t i = 0; i < n.items.size(); ++i) {
            const Node& item = n.items[i];
            for (auto& c : item.leading) {
                NewLine(level + 1);
                out += c;
            }
            NewLine(level + 1);
            if (n.kind == Node::Object) out += item.key + ": ";
            std::string comma = i + 1 < n.items.size() ? "," : "";
            Value(item, level + 1, comma);
            // The comma goes before the trailing comment, because after a // comment it would be
            // part of that comment.
            out += comma;
            if (!item.trailing.empty()) Comment(item.trailing, item.trailingCol);
        }
        // These get lines of their own so that a // comment cannot swallow the closing bracket.
        for (auto& c : n.closing) {
            NewLine(level + 1);
            out += c;
        }
        NewLine(level);
        out += n.kind == Node::Array ? "]" : "}";
    }
};
} // namespace content_format

using namespace content_format;

bool ContentFormatter::HoldsObjects(const std::string& path) {
    return path.rfind("scenes/", 0) == 0 || path.rfind("prefabs/", 0) == 0;
}

// `out` is assigned only after every check has passed, so on failure the caller's string is
// untouched.
bool ContentFormatter::Format(const std::string& text, const std::string& path, std::string& out, std::string& error) {
    Json before;
    // Has to come first: besides the syntax it limits the nesting to kMaxJsonDepth, and the parser
    // and writer below recurse without a limit of their own.
    if (!ContentFiles::ParseJson(text, path, before, error)) return false;
    Node root;
    std::vector<std::string> tail;
    try {
        Parser(Tokenize(text)).ParseFile(root, tail);
    } catch (const Unreadable& u) {
        error = path + ":" + ContentFiles::Place(text, u.offset) + ": cannot be formatted (" + u.what + ")";
        return false;
    }
    bool objects = HoldsObjects(path);
    // Done before writing, so the line widths are measured with the names in place.
    if (objects) ForEachObject(root, NameLayers);
    Writer w;
    w.File(root, tail);

    Json after;
    std::string why;
    if (!ContentFiles::ParseJson(w.out, path, after, why)) {
        error = path + ": the formatted text does not read (" + why + "); the file is left as it is";
        return false;
    }
    if (objects) {
        // Both sides are converted because the source may already use names in some places: a 5
        // and the name that replaced it must compare equal. If a name does not lead back to its
        // number, the texts differ and the result is refused.
        ForEachObject(before, NumberLayers);
        ForEachObject(after, NumberLayers);
    }
    if (before != after) {
        error = path + ": the formatted text would load differently; the file is left as it is";
        return false;
    }
    out = std::move(w.out);
    return true;
}
