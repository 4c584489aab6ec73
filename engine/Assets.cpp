/*
 * Turns JSON content documents into registered sprites, materials, sounds, clips, controllers and
 * templates, and serves them by path. The loading calls parse text into documents and hand them to
 * Apply, which stages each file, collects errors with their place and commits a file only when it
 * has none. Controllers are staged after everything else, because their states copy clips that may
 * come from another document of the same call. Lookups hand out pointers into the registry, except
 * for controllers, which are shared. Code can also add assets directly and pair templates with
 * factories by path or by kind.
 */
#include "engine/Assets.h"

#include <algorithm>
#include <set>

#include "engine/FileText.h"
#include "engine/StableSort.h"
#include "model/JsonText.h"

namespace eng {

using nlohmann::json;

namespace {

// Collects errors with the place they were found.
struct Ctx {
    std::string source;
    // Not owned: it points at the error list of the caller's report, which all documents of one
    // load share.
    std::vector<std::string>* errors;
    // Counts only the errors added through this context. The parsers save it on entry and compare
    // at the end to learn whether their own part failed.
    int count = 0;
    void Error(const std::string& where, const std::string& what) {
        errors->push_back(source + ": " + where + ": " + what);
        ++count;
    }
};

// An empty prefix gives the key alone, so no place starts with a dot; "clips.walk" and "length"
// give "clips.walk.length".
std::string Join(const std::string& a, const std::string& b) {
    return a.empty() ? b : a + "." + b;
}

// Reports every unknown key rather than stopping at the first, since a misspelt optional key would
// otherwise just leave its default in force. The callers pass an object, as it.key() throws on an
// array, and they judge by ctx.count instead of the result.
bool CheckKeys(Ctx& ctx, const json& obj, const std::string& where,
               std::initializer_list<const char*> allowed) {
    bool ok = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (!known) {
            ctx.Error(where, "unknown key \"" + it.key() + "\"");
            ok = false;
        }
    }
    return ok;
}

// Leaves out untouched unless a valid number is found, so the caller's initial value serves as the
// default. An absent optional key counts as success, which means a range check chained to the
// result also runs on that default.
bool ReadNumber(Ctx& ctx, const json& obj, const char* key, const std::string& where, float& out,
                bool required = false) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) ctx.Error(where, std::string("missing \"") + key + "\"");
        return !required;
    }
    if (!it->is_number()) {
        ctx.Error(Join(where, key), "expected a number");
        return false;
    }
    double v = it->get<double>();
    // Tested on the double before narrowing: v == v is false for NaN, and the limit stays under
    // the largest float (about 3.4e38), so the cast cannot overflow.
    if (!(v == v) || v > 3.0e38 || v < -3.0e38) {
        ctx.Error(Join(where, key), "number out of range");
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// Follows the contract of ReadNumber: out changes only on success and an absent optional key
// succeeds. An empty text is accepted, so callers that need a non-empty one test for it
// themselves.
bool ReadString(Ctx& ctx, const json& obj, const char* key, const std::string& where,
                std::string& out, bool required = false) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) ctx.Error(where, std::string("missing \"") + key + "\"");
        return !required;
    }
    if (!it->is_string()) {
        ctx.Error(Join(where, key), "expected a text");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// The key is optional and its absence keeps the default. The numbers 0 and 1 are not accepted in
// place of false and true.
bool ReadBool(Ctx& ctx, const json& obj, const char* key, const std::string& where, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) {
        ctx.Error(Join(where, key), "expected true or false");
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Accepts a hex text or a list of three or four components in 0..1. An absent key keeps the colour
// already in out, and so does a faulty one.
bool ReadColor(Ctx& ctx, const json& obj, const char* key, const std::string& where, Color& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string w = Join(where, key);
    if (it->is_string()) {
        auto c = Color::FromHex(it->get<std::string>());
        if (!c) {
            ctx.Error(w, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        out = *c;
        return true;
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // Alpha starts at 1 and is overwritten only by a fourth component, so [1, 0, 0] becomes
        // {1, 0, 0, 1}.
        float parts[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& v = (*it)[i];
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) {
                ctx.Error(w, "colour components must be numbers in 0..1");
                return false;
            }
            parts[i] = static_cast<float>(v.get<double>());
        }
        // Written after the whole list has been checked, so a bad third component cannot leave a
        // half-changed colour.
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    ctx.Error(w, "expected a colour (\"#RRGGBBAA\" or [r, g, b, a])");
    return false;
}

bool ReadVector2(Ctx& ctx, const json& obj, const char* key, const std::string& where,
                 Vector2& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    // The size test comes before the two index operations, because indexing a const json array
    // past its end is undefined.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        ctx.Error(Join(where, key), "expected [width, height]");
        return false;
    }
    out = {static_cast<float>((*it)[0].get<double>()), static_cast<float>((*it)[1].get<double>())};
    return true;
}

// Gives nullptr both for an absent section and for one of the wrong kind, but only the second is
// an error. The result points into doc and is valid only as long as doc is.
const json* Section(Ctx& ctx, const json& doc, const char* name) {
    auto it = doc.find(name);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
        ctx.Error(name, "expected an object of assets by path");
        return nullptr;
    }
    return &*it;
}

// Keeps going after an error so that one load reports as many faults as possible. On false the
// clip may be partly filled, and the caller must not use it.
bool ParseClip(Ctx& ctx, const std::string& name, const json& v, const std::string& where,
               AnimationClip& clip) {
    if (!v.is_object()) {
        ctx.Error(where, "expected an object");
        return false;
    }
    int before = ctx.count;
    CheckKeys(ctx, v, where, {"length", "loop", "events"});
    clip.name = name;
    // The limit is tested only when a number was read; a missing or mistyped length has been
    // reported already and would gain nothing from a second message.
    if (ReadNumber(ctx, v, "length", where, clip.length, true) && clip.length < 1.0f / 600.0f) {
        ctx.Error(Join(where, "length"), "must be at least 1/600 s");
    }
    ReadBool(ctx, v, "loop", where, clip.loop);
    auto ev = v.find("events");
    if (ev != v.end()) {
        if (!ev->is_array()) {
            ctx.Error(Join(where, "events"), "expected a list");
        } else {
            for (std::size_t i = 0; i < ev->size(); ++i) {
                const json& e = (*ev)[i];
                std::string w = where + ".events[" + std::to_string(i) + "]";
                if (!e.is_object()) {
                    ctx.Error(w, "expected an object");
                    continue;
                }
                CheckKeys(ctx, e, w, {"time", "function", "int", "float", "string"});
                AnimationEvent a;
                ReadNumber(ctx, e, "time", w, a.time, true);
                ReadString(ctx, e, "function", w, a.functionName, true);
                // A missing "function" was reported by ReadString, so this message is kept for a
                // key that is there.
                if (a.functionName.empty() && e.contains("function")) {
                    ctx.Error(Join(w, "function"), "must not be empty");
                }
                auto in = e.find("int");
                if (in != e.end()) {
                    // Read by hand rather than through ReadNumber, which would let 1.5 pass and
                    // would round large whole numbers to float precision.
                    if (!in->is_number_integer()) {
                        ctx.Error(Join(w, "int"), "expected a whole number");
                    } else {
                        long long iv = in->get<long long>();
                        // Compared as long long, before the cast to int could change the value.
                        // The range is symmetric, so -2147483648 is refused too.
                        if (iv < -2147483647LL || iv > 2147483647LL) {
                            ctx.Error(Join(w, "int"), "number out of range");
                        } else {
                            a.intParameter = static_cast<int>(iv);
                        }
                    }
                }
                ReadNumber(ctx, e, "float", w, a.floatParameter);
                ReadString(ctx, e, "string", w, a.stringParameter);
                // The small tolerance lets an event sit on the very end of the clip. When the
                // length could not be read, clip.length is still its default, and the event is
                // measured against 1 s.
                if (a.time < 0 || a.time > clip.length + 1e-6f) {
                    ctx.Error(Join(w, "time"), "must lie within the clip (0.." +
                                                   std::to_string(clip.length) + " s)");
                }
                clip.events.push_back(std::move(a));
            }
            // Animator code relies on events sorted by time, while content may list them in
            // another order. A stable sort keeps events of equal time in the order of the file, so
            // two events at 0.5 s are not swapped.
            StableSort(
                clip.events.begin(), clip.events.end(),
                [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
        }
    }
    // True only if no error was added since entry, whatever an earlier clip of the same file did.
    return ctx.count == before;
}

// Needs the complete parameter and state tables, since it resolves names against both. On false t
// may hold only some of its conditions, so the callers drop it.
bool ParseTransition(Ctx& ctx, const json& v, const std::string& where,
                     const std::map<std::string, AnimatorParameter>& params,
                     const std::set<std::string>& states, AnimatorTransition& t) {
    if (!v.is_object()) {
        ctx.Error(where, "expected an object");
        return false;
    }
    int before = ctx.count;
    CheckKeys(ctx, v, where, {"to", "when", "exitTime"});
    if (ReadString(ctx, v, "to", where, t.to, true) && v.contains("to") && !states.count(t.to)) {
        ctx.Error(Join(where, "to"), "no state \"" + t.to + "\"");
    }
    if (v.contains("exitTime")) {
        float et = 0;
        // The optional is set only from a number that was read, so it stays empty for a mistyped
        // value. A value of 0 still counts as an exit time, because later tests look at the
        // optional and not at the number.
        if (ReadNumber(ctx, v, "exitTime", where, et)) {
            if (et < 0) ctx.Error(Join(where, "exitTime"), "must not be negative");
            t.exitTime = et;
        }
    }
    auto w = v.find("when");
    if (w != v.end()) {
        if (!w->is_array()) {
            ctx.Error(Join(where, "when"), "expected a list of conditions");
        } else {
            for (std::size_t i = 0; i < w->size(); ++i) {
                const json& c = (*w)[i];
                std::string cw = where + ".when[" + std::to_string(i) + "]";
                if (!c.is_object()) {
                    ctx.Error(cw, "expected an object");
                    continue;
                }
                CheckKeys(ctx, c, cw,
                          {"param", "is", "trigger", "greater", "less", "equals", "notEqual"});
                AnimatorCondition cond;
                // Without a known parameter the type checks below have nothing to compare with, so
                // the condition is skipped and the loop goes on to the next one.
                if (!ReadString(ctx, c, "param", cw, cond.parameter, true)) continue;
                auto p = params.find(cond.parameter);
                if (p == params.end()) {
                    ctx.Error(Join(cw, "param"), "no parameter \"" + cond.parameter + "\"");
                    continue;
                }
                using M = AnimatorCondition::Mode;
                // Counts the comparison keys found; each one overwrites cond.mode, so the
                // condition is usable only if the count ends at exactly 1.
                int modes = 0;
                if (c.contains("is")) {
                    ++modes;
                    bool b = true;
                    ReadBool(ctx, c, "is", cw, b);
                    // "is": true becomes If and "is": false becomes IfNot. A mistyped value leaves
                    // b true, but the error already recorded rejects the condition's file.
                    cond.mode = b ? M::If : M::IfNot;
                    if (p->second.type != AnimatorParameterType::Bool) {
                        ctx.Error(cw, "\"is\" needs a bool parameter");
                    }
                }
                // Only the presence of the key counts; its value is not read. A trigger uses the
                // same If mode as a bool.
                if (c.contains("trigger")) {
                    ++modes;
                    cond.mode = M::If;
                    if (p->second.type != AnimatorParameterType::Trigger) {
                        ctx.Error(cw, "\"trigger\" needs a trigger parameter");
                    }
                }
                // The four numeric comparisons differ only in key and mode, so a new one needs an
                // entry here, a place in the allowed keys above and a mention in the message
                // below.
                const std::pair<const char*, M> numeric[] = {{"greater", M::Greater},
                                                             {"less", M::Less},
                                                             {"equals", M::Equals},
                                                             {"notEqual", M::NotEqual}};
                for (const auto& [key, mode] : numeric) {
                    if (!c.contains(key)) continue;
                    ++modes;
                    cond.mode = mode;
                    ReadNumber(ctx, c, key, cw, cond.threshold);
                    if (p->second.type != AnimatorParameterType::Float &&
                        p->second.type != AnimatorParameterType::Int) {
                        ctx.Error(cw,
                                  std::string("\"") + key + "\" needs a float or int parameter");
                    }
                }
                // One condition holds one comparison. A range such as 2 < x < 5 therefore takes
                // two list entries, one with "greater": 2 and one with "less": 5, which works
                // because all conditions must hold.
                if (modes != 1) {
                    ctx.Error(cw,
                              "needs exactly one of is, trigger, greater, less, equals, notEqual");
                    continue;
                }
                t.conditions.push_back(cond);
            }
        }
    }
    // Without conditions or an exit time nothing would hold the transition back. It is reported
    // only when there was no other error, because a condition skipped as faulty also leaves the
    // list empty.
    if (t.conditions.empty() && !t.exitTime && ctx.count == before) {
        ctx.Error(where, "a transition needs conditions (\"when\") or an \"exitTime\"");
    }
    return ctx.count == before;
}

// Parses in a fixed order: parameters, then state names, then the states and the "any" list, since
// transitions refer to the first two. Errors accumulate, and on false out is incomplete and has to
// be dropped.
bool ParseController(Ctx& ctx, const std::string& path, const json& v,
                     const std::function<const AnimationClip*(const std::string&)>& findClip,
                     AnimatorController& out) {
    std::string where = "controllers." + path;
    if (!v.is_object()) {
        ctx.Error(where, "expected an object");
        return false;
    }
    int before = ctx.count;
    CheckKeys(ctx, v, where, {"parameters", "default", "states", "any"});
    out.name = path;
    std::map<std::string, AnimatorParameter> params;
    auto pit = v.find("parameters");
    if (pit != v.end()) {
        if (!pit->is_object()) {
            ctx.Error(where + ".parameters", "expected an object of parameters by name");
        } else {
            for (auto it = pit->begin(); it != pit->end(); ++it) {
                std::string pw = where + ".parameters." + it.key();
                AnimatorParameter p;
                p.name = it.key();
                std::string type;
                const json* def = nullptr;
                // A parameter is either a bare type name, as in "speed": "float", or an object
                // that can also carry a default. The short form leaves def null and the default
                // value at 0.
                if (it->is_string()) {
                    type = it->get<std::string>();
                } else if (it->is_object()) {
                    CheckKeys(ctx, *it, pw, {"type", "default"});
                    ReadString(ctx, *it, "type", pw, type, true);
                    auto d = it->find("default");
                    if (d != it->end()) def = &*d;
                } else {
                    ctx.Error(pw, "expected a type name or {\"type\", \"default\"}");
                    continue;
                }
                if (type == "bool") {
                    p.type = AnimatorParameterType::Bool;
                } else if (type == "float") {
                    p.type = AnimatorParameterType::Float;
                } else if (type == "int") {
                    p.type = AnimatorParameterType::Int;
                } else if (type == "trigger") {
                    p.type = AnimatorParameterType::Trigger;
                } else {
                    ctx.Error(
                        pw, "unknown parameter type \"" + type + "\" (bool, float, int, trigger)");
                    continue;
                }
                // The default is stored as a float whatever the type: true becomes 1 and false 0.
                // A boolean given for a numeric parameter, or a number for a bool or trigger, is
                // an error and not converted.
                if (def) {
                    if (def->is_boolean() && (p.type == AnimatorParameterType::Bool ||
                                              p.type == AnimatorParameterType::Trigger)) {
                        p.defaultValue = def->get<bool>() ? 1.0f : 0.0f;
                    } else if (def->is_number() && (p.type == AnimatorParameterType::Float ||
                                                    p.type == AnimatorParameterType::Int)) {
                        p.defaultValue = static_cast<float>(def->get<double>());
                        // Tests how the number is written, not its value, so 2.0 is refused for an
                        // int parameter just as 2.5 is.
                        if (p.type == AnimatorParameterType::Int && !def->is_number_integer()) {
                            ctx.Error(pw + ".default", "expected a whole number");
                        }
                    } else {
                        ctx.Error(pw + ".default", "does not match the parameter's type");
                    }
                }
                params[p.name] = p;
            }
        }
    }
    // The map yields names in sorted order, and that order fixes the parameter ids. Parameters
    // "jump", "air" and "Speed" get the indices Speed 0, air 1 and jump 2, since capitals sort
    // first.
    for (const auto& [name, p] : params) out.parameters.push_back(p);

    auto sit = v.find("states");
    if (sit == v.end() || !sit->is_object() || sit->empty()) {
        ctx.Error(where, "needs \"states\": an object with at least one state");
        // Leaves at once, because without states neither "default" nor the transitions could be
        // checked against anything.
        return false;
    }
    std::set<std::string> stateNames;
    // All names are gathered before any state is parsed, so a transition may lead to a state that
    // comes later, or back to its own.
    for (auto it = sit->begin(); it != sit->end(); ++it) stateNames.insert(it.key());
    for (auto it = sit->begin(); it != sit->end(); ++it) {
        std::string sw = where + ".states." + it.key();
        const json& s = *it;
        if (!s.is_object()) {
            ctx.Error(sw, "expected an object");
            continue;
        }
        CheckKeys(ctx, s, sw, {"clip", "speed", "speedParameter", "transitions", "behaviours"});
        AnimatorState st;
        st.name = it.key();
        auto c = s.find("clip");
        if (c == s.end()) {
            ctx.Error(sw, "missing \"clip\"");
        } else if (c->is_string()) {
            // Looks among clips registered earlier and those of this load's files that passed the
            // first pass.
            const AnimationClip* clip = findClip(c->get<std::string>());
            if (!clip) {
                ctx.Error(sw + ".clip", "no clip \"" + c->get<std::string>() + "\"");
            } else {
                // The state gets its own copy, so replacing or clearing the registered clip later
                // does not alter this controller.
                st.clip = *clip;
            }
        } else {
            // A clip written inside the state is named after both, for example "door/open" for
            // state "open" of controller "door". It lives only in the state and is not added to
            // the registry.
            ParseClip(ctx, path + "/" + st.name, *c, sw + ".clip", st.clip);
        }
        ReadNumber(ctx, s, "speed", sw, st.speed);
        // ReadString also succeeds when the key is absent, hence the test for an empty name, which
        // stands for no speed parameter. Other types than float are refused, as the value
        // multiplies the speed.
        if (ReadString(ctx, s, "speedParameter", sw, st.speedParameter) &&
            !st.speedParameter.empty()) {
            auto p = params.find(st.speedParameter);
            if (p == params.end() || p->second.type != AnimatorParameterType::Float) {
                ctx.Error(sw + ".speedParameter",
                          "no float parameter \"" + st.speedParameter + "\"");
            }
        }
        auto tr = s.find("transitions");
        if (tr != s.end()) {
            if (!tr->is_array()) {
                ctx.Error(sw + ".transitions", "expected a list");
            } else {
                for (std::size_t i = 0; i < tr->size(); ++i) {
                    AnimatorTransition t;
                    if (ParseTransition(ctx, (*tr)[i],
                                        sw + ".transitions[" + std::to_string(i) + "]", params,
                                        stateNames, t)) {
                        st.transitions.push_back(std::move(t));
                    }
                }
            }
        }
        auto bh = s.find("behaviours");
        if (bh != s.end()) {
            if (!bh->is_array()) {
                ctx.Error(sw + ".behaviours", "expected a list");
            } else {
                for (std::size_t i = 0; i < bh->size(); ++i) {
                    const json& b = (*bh)[i];
                    std::string bw = sw + ".behaviours[" + std::to_string(i) + "]";
                    StateBehaviourSpec spec;
                    // The order matters: ReadString may look for a key only in an object. If it
                    // fails it has reported the fault itself, so only the non-object case adds a
                    // message here.
                    if (!b.is_object() || !ReadString(ctx, b, "type", bw, spec.type, true)) {
                        if (!b.is_object()) ctx.Error(bw, "expected an object with a \"type\"");
                        continue;
                    }
                    // Every key besides "type" is passed on as a parameter of the hook without a
                    // check of its name, because this parser does not know which ones a given type
                    // takes.
                    for (auto kv = b.begin(); kv != b.end(); ++kv) {
                        if (kv.key() == "type") continue;
                        if (kv->is_string()) {
                            spec.params[kv.key()] = kv->get<std::string>();
                        } else if (kv->is_primitive() && !kv->is_null()) {
                            // Numbers and booleans are stored as their JSON text, so 2.5 becomes
                            // "2.5" and true becomes "true". Texts are taken as they are above,
                            // since dump would wrap them in quotes.
                            spec.params[kv.key()] = kv->dump();
                        } else {
                            ctx.Error(bw + "." + kv.key(), "expected a text, number or true/false");
                        }
                    }
                    st.behaviours.push_back(std::move(spec));
                }
            }
        }
        // Added even if parts of it were faulty; the error count then makes the function return
        // false and Apply drops the whole controller.
        out.states.push_back(std::move(st));
    }
    if (v.contains("default")) {
        if (ReadString(ctx, v, "default", where, out.defaultState) &&
            !stateNames.count(out.defaultState)) {
            ctx.Error(where + ".default", "no state \"" + out.defaultState + "\"");
        }
    } else if (stateNames.size() > 1) {
        ctx.Error(where, "needs \"default\" (the first state) when it has more than one state");
    }
    auto any = v.find("any");
    if (any != v.end()) {
        if (!any->is_array()) {
            ctx.Error(where + ".any", "expected a list of transitions");
        } else {
            for (std::size_t i = 0; i < any->size(); ++i) {
                AnimatorTransition t;
                if (ParseTransition(ctx, (*any)[i], where + ".any[" + std::to_string(i) + "]",
                                    params, stateNames, t)) {
                    out.anyStateTransitions.push_back(std::move(t));
                }
            }
        }
    }
    return ctx.count == before;
}

// The content documents below a folder, in the folder walk's order.
std::vector<std::string> ListJson(const std::string& dir) {
    std::vector<std::string> out;
    for (std::string& path : ListFiles(dir)) {
        // For a path without a slash rfind gives npos, and adding 1 wraps to 0, so the name starts
        // at the beginning.
        const std::size_t name = path.rfind('/') + 1;
        // The name must be longer than the extension: "a.json" has 6 characters and passes, while
        // a file called just ".json" has 5 and is left out. The comparison is case-sensitive.
        if (path.size() - name > 5 && path.compare(path.size() - 5, 5, ".json") == 0) {
            out.push_back(std::move(path));
        }
    }
    return out;
}

}  // namespace

// One parsed document with the name that starts its error messages.
struct Assets::Parsed {
    std::string source;
    json doc;
};

namespace {
// What one document would add to the registry, held back until both passes are done. Entry d
// belongs to docs[d].
struct Staged {
    std::vector<SpriteDescriptor> sprites;
    std::vector<MaterialDescriptor> materials;
    std::vector<SoundDescriptor> sounds;
    std::vector<AnimationClip> clips;
    std::vector<TemplateDescriptor> templates;
    std::vector<std::pair<std::string, AnimatorController>> controllers;
    bool failed = false;
};
}  // namespace

// Loads a group of documents together: each file is taken whole or not at all, and a faulty file
// does not stop the others. Files are committed in the order of docs, so on equal paths the later
// one wins. Returns false if any file failed.
bool Assets::Apply(const std::vector<Parsed>& docs, AssetLoadReport& report) {
    std::vector<Staged> staged(docs.size());
    // Pass 1: everything but controllers.
    for (std::size_t d = 0; d < docs.size(); ++d) {
        // A fresh context per document, so that its count tells whether this file alone had
        // errors.
        Ctx ctx{docs[d].source, &report.errors};
        const json& doc = docs[d].doc;
        Staged& s = staged[d];
        if (!doc.is_object()) {
            ctx.Error("(top)", "expected a JSON object");
            s.failed = true;
            continue;
        }
        CheckKeys(ctx, doc, "(top)",
                  {"sprites", "materials", "sounds", "clips", "controllers", "templates"});
        if (const json* sec = Section(ctx, doc, "sprites")) {
            for (auto it = sec->begin(); it != sec->end(); ++it) {
                std::string w = "sprites." + it.key();
                if (!it->is_object()) {
                    ctx.Error(w, "expected an object");
                    continue;
                }
                CheckKeys(ctx, *it, w, {"shape", "color", "size", "image", "label"});
                SpriteDescriptor sp;
                sp.path = it.key();
                ReadString(ctx, *it, "shape", w, sp.shape);
                ReadColor(ctx, *it, "color", w, sp.color);
                ReadVector2(ctx, *it, "size", w, sp.size);
                ReadString(ctx, *it, "image", w, sp.image);
                ReadString(ctx, *it, "label", w, sp.label);
                s.sprites.push_back(std::move(sp));
            }
        }
        if (const json* sec = Section(ctx, doc, "materials")) {
            for (auto it = sec->begin(); it != sec->end(); ++it) {
                std::string w = "materials." + it.key();
                if (!it->is_object()) {
                    ctx.Error(w, "expected an object");
                    continue;
                }
                CheckKeys(ctx, *it, w, {"color", "image"});
                MaterialDescriptor m;
                m.path = it.key();
                ReadColor(ctx, *it, "color", w, m.color);
                ReadString(ctx, *it, "image", w, m.image);
                s.materials.push_back(std::move(m));
            }
        }
        if (const json* sec = Section(ctx, doc, "sounds")) {
            for (auto it = sec->begin(); it != sec->end(); ++it) {
                std::string w = "sounds." + it.key();
                if (!it->is_object()) {
                    ctx.Error(w, "expected an object");
                    continue;
                }
                CheckKeys(ctx, *it, w, {"file", "length", "volume"});
                SoundDescriptor snd;
                snd.path = it.key();
                ReadString(ctx, *it, "file", w, snd.file);
                // The negated comparison refuses 0 and negative lengths. With no "length" in the
                // content, the descriptor's default goes through the same test.
                if (ReadNumber(ctx, *it, "length", w, snd.length) && !(snd.length > 0)) {
                    ctx.Error(w + ".length", "must be more than 0");
                }
                if (ReadNumber(ctx, *it, "volume", w, snd.volume) &&
                    (snd.volume < 0 || snd.volume > 1)) {
                    ctx.Error(w + ".volume", "must lie in 0..1");
                }
                s.sounds.push_back(std::move(snd));
            }
        }
        if (const json* sec = Section(ctx, doc, "clips")) {
            for (auto it = sec->begin(); it != sec->end(); ++it) {
                AnimationClip clip;
                if (ParseClip(ctx, it.key(), *it, "clips." + it.key(), clip))
                    s.clips.push_back(std::move(clip));
            }
        }
        if (const json* sec = Section(ctx, doc, "templates")) {
            for (auto it = sec->begin(); it != sec->end(); ++it) {
                std::string w = "templates." + it.key();
                if (!it->is_object()) {
                    ctx.Error(w, "expected an object");
                    continue;
                }
                TemplateDescriptor t;
                t.path = it.key();
                ReadString(ctx, *it, "kind", w, t.kind);
                // The whole object is kept, "kind" included, and its keys are not checked here:
                // what they mean is up to the factory that receives the descriptor.
                t.data = *it;
                s.templates.push_back(std::move(t));
            }
        }
        if (ctx.count > 0) s.failed = true;
    }
    // Clips known to controllers: those registered before and those of good files.
    std::map<std::string, const AnimationClip*> clipIndex;
    // The index holds pointers into clips_ and the staged vectors, so neither may change until the
    // second pass is over.
    for (const auto& [name, clip] : clips_) clipIndex[name] = &clip;
    for (const auto& s : staged) {
        if (s.failed) continue;
        // Overwrites entries of the same name, so a controller sees the clip being loaded now
        // rather than the registered one, and the one of the later file when two files share a
        // name.
        for (const auto& c : s.clips) clipIndex[c.name] = &c;
    }
    auto findClip = [&](const std::string& name) -> const AnimationClip* {
        auto it = clipIndex.find(name);
        return it == clipIndex.end() ? nullptr : it->second;
    };
    // Pass 2: controllers.
    for (std::size_t d = 0; d < docs.size(); ++d) {
        Staged& s = staged[d];
        // Already marked as failed in the first pass, and its sections cannot be searched.
        if (!docs[d].doc.is_object()) continue;
        Ctx ctx{docs[d].source, &report.errors};
        // Files that failed the first pass are still parsed here so that their controller errors
        // show in the same report. Their own clips are not in the index, so references to those
        // are reported as well.
        if (const json* sec = Section(ctx, docs[d].doc, "controllers")) {
            for (auto it = sec->begin(); it != sec->end(); ++it) {
                AnimatorController c;
                if (ParseController(ctx, it.key(), *it, findClip, c)) {
                    s.controllers.emplace_back(it.key(), std::move(c));
                }
            }
        }
        // Only ever sets the flag, so a failure from the first pass stands. An error here also
        // holds back the file's sprites, clips and other assets staged earlier.
        if (ctx.count > 0) s.failed = true;
    }
    // Commit the files without errors.
    bool allOk = true;
    for (auto& s : staged) {
        if (s.failed) {
            ++report.filesFailed;
            allOk = false;
            continue;
        }
        ++report.filesLoaded;
        for (auto& x : s.sprites) sprites_[x.path] = x;
        for (auto& x : s.materials) materials_[x.path] = x;
        for (auto& x : s.sounds) sounds_[x.path] = x;
        for (auto& x : s.clips) clips_[x.name] = x;
        for (auto& x : s.templates) templates_[x.path] = x;
        for (auto& [path, c] : s.controllers) {
            // Must run before the controller becomes const in the shared pointer, since the
            // animator's id-based access depends on the indices.
            c.ResolveParameters();
            // Replaces the pointer rather than the object, so an animator that holds the previous
            // controller keeps it alive and unchanged.
            controllers_[path] = std::make_shared<const AnimatorController>(std::move(c));
        }
    }
    return allOk;
}

namespace {
// The document, or an error naming the place of the fault.
bool ParseDocument(std::string_view text, const std::string& source, json& doc,
                   std::vector<std::string>& errors) {
    // Turns the parser's exception into an error entry, so that in a folder load one malformed
    // file does not end the whole load.
    try {
        doc = gg::ParseJson(text);
        return true;
    } catch (const json::exception& e) {
        errors.push_back(source + ": not valid JSON (" + e.what() + ")");
        return false;
    }
}
}  // namespace

// Loads a single document; sourceName serves only to label errors. Its controllers can use clips
// of the same text or ones registered before, not those of a text loaded later.
AssetLoadReport Assets::LoadText(std::string_view text, std::string_view sourceName) {
    AssetLoadReport report;
    std::vector<Parsed> docs;
    json doc;
    if (!ParseDocument(text, std::string(sourceName), doc, report.errors)) {
        report.filesFailed = 1;
        return report;
    }
    docs.push_back({std::string(sourceName), std::move(doc)});
    // The result can be ignored, as the report already holds the counts and messages.
    Apply(docs, report);
    return report;
}

AssetLoadReport Assets::LoadFile(const std::string& file) {
    const std::optional<std::string> text = ReadFileText(file);
    if (!text) {
        AssetLoadReport report;
        report.errors.push_back(file + ": cannot be read");
        report.filesFailed = 1;
        return report;
    }
    return LoadText(*text, file);
}

AssetLoadReport Assets::LoadDirectory(const std::string& dir) {
    AssetLoadReport report;
    if (!IsFolder(dir)) {
        // No file is counted as failed here, so a caller has to look at the errors and not only at
        // the counters to notice a missing folder.
        report.errors.push_back(dir + ": no such folder");
        return report;
    }
    const std::vector<std::string> files = ListJson(dir);
    std::vector<Parsed> docs;
    for (const auto& f : files) {
        const std::optional<std::string> text = ReadFileText(f);
        if (!text) {
            report.errors.push_back(f + ": cannot be read");
            ++report.filesFailed;
            // An unreadable or malformed file is counted here because it never reaches Apply,
            // which counts only the documents it is given.
            continue;
        }
        json doc;
        if (!ParseDocument(*text, f, doc, report.errors)) {
            ++report.filesFailed;
            continue;
        }
        docs.push_back({f, std::move(doc)});
    }
    // One call for the whole folder, so a controller can use a clip from a file that comes later
    // in the walk. Applying file by file would make the result depend on their order.
    Apply(docs, report);
    return report;
}

namespace {
// Shared lookup of the getters: the address of the stored value, or nullptr for an unknown key.
// The decltype makes it a pointer to const, because m is const.
template <class M>
auto FindIn(const M& m, std::string_view key) -> decltype(&m.begin()->second) {
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}
}  // namespace

const SpriteDescriptor* Assets::GetSprite(std::string_view path) const {
    return FindIn(sprites_, path);
}
const MaterialDescriptor* Assets::GetMaterial(std::string_view path) const {
    return FindIn(materials_, path);
}
const SoundDescriptor* Assets::GetSound(std::string_view path) const {
    return FindIn(sounds_, path);
}
const AnimationClip* Assets::GetClip(std::string_view name) const {
    return FindIn(clips_, name);
}
// Shares ownership, unlike the other getters, so the controller stays usable after it is replaced
// or the registry is cleared.
std::shared_ptr<const AnimatorController> Assets::GetController(std::string_view path) const {
    auto it = controllers_.find(path);
    return it == controllers_.end() ? nullptr : it->second;
}
const TemplateDescriptor* Assets::GetTemplate(std::string_view path) const {
    return FindIn(templates_, path);
}

// Pictures need no test of their own, as AddPicture also registers a sprite under the same path. A
// template counts here even when no factory can build it, which is where HasTemplate is stricter.
bool Assets::Exists(std::string_view path) const {
    return GetSprite(path) || GetMaterial(path) || GetSound(path) || GetClip(path) ||
           controllers_.count(path) || GetTemplate(path) || pathFactories_.count(path);
}

void Assets::RegisterTemplate(std::string path, TemplateFactory factory) {
    pathFactories_[std::move(path)] = std::move(factory);
}
void Assets::RegisterTemplateKind(std::string kind, TemplateFactory factory) {
    kindFactories_[std::move(kind)] = std::move(factory);
}

// True only when a factory is found for the path; the descriptor filled on the way is thrown away.
bool Assets::HasTemplate(std::string_view path) const {
    TemplateDescriptor d;
    return FindFactory(path, d) != nullptr;
}

// A factory registered for the exact path goes before one for the template's kind. The descriptor
// is filled only when a factory is returned, and the returned pointer is into the registry.
const TemplateFactory* Assets::FindFactory(std::string_view path,
                                           TemplateDescriptor& descriptor) const {
    const TemplateDescriptor* t = GetTemplate(path);
    auto pf = pathFactories_.find(path);
    if (pf != pathFactories_.end()) {
        if (t) {
            descriptor = *t;
        } else {
            // A path factory needs no content entry: it then gets a descriptor with the path, no
            // kind and an empty object, so it can look up keys without first testing for null
            // data.
            descriptor = TemplateDescriptor{std::string(path), "", json::object()};
        }
        return &pf->second;
    }
    if (!t) return nullptr;
    auto kf = kindFactories_.find(t->kind);
    // Content names a kind for which no factory was registered, so the template cannot be built
    // although its data is known.
    if (kf == kindFactories_.end()) return nullptr;
    descriptor = *t;
    return &kf->second;
}

void Assets::AddSprite(SpriteDescriptor sprite) {
    std::string p = sprite.path;
    sprites_[p] = std::move(sprite);
}
void Assets::AddSound(SoundDescriptor sound) {
    std::string p = sound.path;
    sounds_[p] = std::move(sound);
}
// Nothing is checked or sorted here, unlike for clips from content: the caller has to supply
// events in time order and a length of at least 1/600 s. A clip of the same name is replaced.
void Assets::AddClip(AnimationClip clip) {
    std::string n = clip.name;
    clips_[n] = std::move(clip);
}
void Assets::AddController(std::string path, AnimatorController controller) {
    // Done while path still holds its text, since it is moved into the map below.
    if (controller.name.empty()) controller.name = path;
    controller.ResolveParameters();
    controllers_[std::move(path)] =
        std::make_shared<const AnimatorController>(std::move(controller));
}

// Stores the picture and a white rectangular sprite that refers to it, both under path, so code
// that asks for a sprite finds it too. An existing sprite of that path is replaced.
void Assets::AddPicture(const std::string& path, Picture picture) {
    SpriteDescriptor sprite;
    sprite.path = path;
    sprite.shape = "rect";
    sprite.color = Color::white();
    // Zero or negative values fall back to 100, which also keeps the divisions below from dividing
    // by zero. A picture of 200 by 50 pixels then gets a size of 2 by 0.5.
    const float ppu = picture.pixelsPerUnit > 0 ? picture.pixelsPerUnit : 100;
    sprite.size = {static_cast<float>(picture.width) / ppu,
                   static_cast<float>(picture.height) / ppu};
    sprite.image = "picture:" + path;
    AddSprite(std::move(sprite));
    // Comes last because the move may empty picture, whose measurements are needed above. The key
    // is the bare path, without the "picture:" prefix of the sprite's image.
    pictures_[path] = std::move(picture);
}

const Picture* Assets::GetPicture(std::string_view path) const {
    return FindIn(pictures_, path);
}

// Drops the factories as well as the assets, so they have to be registered again before templates
// can be built. Pointers handed out by the getters become invalid; controllers still held
// elsewhere live on.
void Assets::Clear() {
    pictures_.clear();
    sprites_.clear();
    materials_.clear();
    sounds_.clear();
    clips_.clear();
    controllers_.clear();
    templates_.clear();
    pathFactories_.clear();
    kindFactories_.clear();
}

}  // namespace eng
