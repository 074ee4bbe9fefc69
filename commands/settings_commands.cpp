// get, set, unset and show: the one-line settings, in the file's own form.
// Values are read off the writer's line for the setting, so a value shows
// as the file keeps it.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/command_internal.h"
#include "config/edit/record_edits.h"
#include "config/refuse/record_guards.h"
#include "config/write/writer_lines.h"

namespace {

enum class setting_kind { option_bit, no_swap, notify, size, log, path, read_only };

struct setting {
  const char* keyword;
  setting_kind kind;
  std::uint32_t bit = 0;                          // option_bit: the bit of misc
  std::uint32_t tosser_config::*size = nullptr;   // size
  settings_field path{};                           // path
  const char* default_value = "";                 // what a file without the line means
};

constexpr std::uint32_t default_size = 256000;

const setting settings[] = {
    {"NOSWAP", setting_kind::no_swap, 0, nullptr, {}, "off"},
    {"NOTIFY", setting_kind::notify, 0, nullptr, {}, "0"},
    {"SECURE_ECHOMAIL", setting_kind::option_bit, SECURE_ECHOMAIL, nullptr, {}, "off"},
    {"STORE_SEENBY", setting_kind::option_bit, STORE_SEENBY, nullptr, {}, "off"},
    {"STORE_PATH", setting_kind::option_bit, STORE_PATH, nullptr, {}, "off"},
    {"STORE_KLUDGE", setting_kind::option_bit, STORE_KLUDGE, nullptr, {}, "off"},
    {"FUZZY_ZONE", setting_kind::option_bit, FUZZY_ZONE, nullptr, {}, "off"},
    {"FLO_MAILER", setting_kind::option_bit, FLO_MAILER, nullptr, {}, "off"},
    {"ELIST_ONLY", setting_kind::option_bit, ELIST_ONLY, nullptr, {}, "off"},
    {"CHECKMEM", setting_kind::read_only, CHECKMEM, nullptr, {}, "off"},
    {"AREAFILE", setting_kind::path, 0, nullptr, settings_field::areafile, ""},
    {"LOGFILE", setting_kind::path, 0, nullptr, settings_field::logfile, ""},
    {"LOG", setting_kind::log, 0, nullptr, {}, "DEFAULT"},
    {"INBOUND", setting_kind::path, 0, nullptr, settings_field::inbound, ""},
    {"SECURE_INBOUND", setting_kind::path, 0, nullptr, settings_field::secure_inbound, ""},
    {"OUTBOUND", setting_kind::path, 0, nullptr, settings_field::outbound, ""},
    {"ARCSIZE", setting_kind::size, 0, &tosser_config::arcsize, {}, "256000"},
    {"PKTSIZE", setting_kind::size, 0, &tosser_config::pktsize, {}, "256000"},
};

const setting& setting_named(const std::string& keyword) {
  for (const setting& s : settings)
    if (same_word(keyword, s.keyword)) return s;
  if (same_word(keyword, "FAST_OPEN"))
    refuse("FAST_OPEN is read and ignored, and never written: kelpset keeps no value for it");
  usage_error("unknown keyword " + printable(keyword));
}

// The setting's line as the writer gives it ("" when it writes none).
std::string writer_line(const char* keyword) {
  for (const setting_writer& w : setting_lines())
    if (std::strcmp(w.keyword, keyword) == 0) return w.line(tosser_cfg);
  return {};
}

// The value as the file keeps it: the words after the keyword on the
// writer's line, on for a line of the keyword alone, or what no line means.
std::string value_of(const setting& s) {
  const std::string line = writer_line(s.keyword);
  if (line.empty()) return s.default_value;
  const std::size_t keyword_length = std::strlen(s.keyword);
  if (line.size() <= keyword_length) return "on";
  return line.substr(keyword_length + 1);
}

nlohmann::ordered_json json_value_of(const setting& s) {
  const std::string value = value_of(s);
  switch (s.kind) {
    case setting_kind::option_bit:
    case setting_kind::no_swap:
    case setting_kind::read_only: return value == "on";
    case setting_kind::notify:
    case setting_kind::size: return std::stoul(value);
    case setting_kind::log:
    case setting_kind::path: return value;
  }
  return value;
}

// ALL, DEFAULT, NONE, or up to eight hexadecimal digits.
std::uint32_t log_mask_of(const std::string& value) {
  if (same_word(value, "ALL")) return LOG_ALL;
  if (same_word(value, "DEFAULT")) return LOG_DEFAULT;
  if (same_word(value, "NONE")) return LOG_NONE;
  if (value.empty() || value.size() > 8 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    refuse("LOG takes ALL, DEFAULT, NONE or a mask of up to 8 hexadecimal digits, not " + printable(value));
  const std::uint32_t mask = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
  // The tosser reads such a mask as 7FFFFFFF: the top bit is no log item.
  if ((mask & 0x80000000u) && mask != LOG_ALL) refuse("LOG: a mask with its top bit set is read as 7FFFFFFF");
  return mask;
}

void set_setting(const setting& s, const std::string& value) {
  switch (s.kind) {
    case setting_kind::option_bit:
      tosser_cfg.misc = on_off(value, s.keyword) ? tosser_cfg.misc | s.bit : tosser_cfg.misc & ~s.bit;
      break;
    case setting_kind::no_swap: tosser_cfg.swap = on_off(value, s.keyword) ? 0 : 1; break;
    case setting_kind::notify: tosser_cfg.notify = static_cast<std::uint16_t>(decimal_value(value, s.keyword, 65535)); break;
    case setting_kind::size: tosser_cfg.*s.size = decimal_value(value, s.keyword, 0xFFFFFFFFu); break;
    case setting_kind::log: tosser_cfg.log_mask = log_mask_of(value); break;
    case setting_kind::path: refuse_if(set_path(s.path, upper_cased(value))); break;
    case setting_kind::read_only:
      refuse(std::string(s.keyword) + " can be read, not set: no menu changes it");
  }
}

}  // namespace

void get_command(command_args args, command_output& out) {
  const setting& s = setting_named(args.take("KEYWORD"));
  args.finish();
  if (out.options.json)
    out.json({{s.keyword, json_value_of(s)}});
  else
    out.line(value_of(s));
}

void set_command(command_args args) {
  do {
    const std::string& keyword = args.take("KEYWORD");
    const setting& s = setting_named(keyword);
    set_setting(s, args.take_value(s.keyword));
  } while (!args.done());
}

void unset_command(command_args args) {
  do {
    const setting& s = setting_named(args.take("KEYWORD"));
    if (s.kind == setting_kind::path) {
      path_setting(tosser_cfg, s.path)[0] = '\0';
    } else if (s.kind == setting_kind::size) {
      tosser_cfg.*s.size = default_size;
    } else {
      set_setting(s, s.default_value);
    }
  } while (!args.done());
}

namespace {

// The settings show lists: all, or with --changed those whose value is not
// the one a file without their line has. In the writer's order.
std::vector<const setting*> shown_settings(bool changed_only) {
  std::vector<const setting*> shown;
  for (const setting& s : settings)
    if (!changed_only || value_of(s) != s.default_value) shown.push_back(&s);
  return shown;
}

nlohmann::ordered_json shown_settings_json(bool changed_only) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const setting* s : shown_settings(changed_only)) object[s->keyword] = json_value_of(*s);
  return object;
}

}  // namespace

nlohmann::ordered_json settings_json(const command_options&) { return shown_settings_json(false); }

void show_command(command_args args, command_output& out) {
  args.finish();
  const bool changed_only = args.flags().changed;
  if (!out.options.json) {
    for (const setting* s : shown_settings(changed_only)) out.line(std::string(s->keyword) + " " + value_of(*s));
    return;
  }
  nlohmann::ordered_json all = {{"settings", shown_settings_json(changed_only)}};
  all["nodes"] = nlohmann::ordered_json::array();
  for (const nodecfg& node : tosser_cfg.nodecfgs) all["nodes"].push_back(node_json(node, out.options));
  all["programs"] = nlohmann::ordered_json::array();
  for (const arcdef& program : tosser_cfg.arcdefs) all["programs"].push_back(program_json(program));
  all["echolists"] = nlohmann::ordered_json::array();
  for (const echolist& list : tosser_cfg.echolists) all["echolists"].push_back(echolist_json(list, out.options));
  out.json(all);
}
