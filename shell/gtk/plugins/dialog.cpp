// "dialog": message and question dialogs, and native file choosers. Each answers the
// page's call when the user closes it; the main loop keeps running meanwhile.
#include "platform/glib/owned.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/plugins/plugins.hpp"

namespace shell::plugins {
namespace {

// A value of the wrong type counts as absent, so optional arguments never fail a call: {"title":
// 5} gives the fallback. An empty string counts as given and is kept.
std::string text_or(const Json& args, const char* key, std::string fallback) {
  auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// True only for a JSON true; a missing key, 1 or "true" all read as false.
bool flag(const Json& args, const char* key) {
  auto found = args.find(key);
  return found != args.end() && found->is_boolean() && found->get<bool>();
}

// Null when the calling window has already closed; the dialog then opens without a parent. The
// pointer is borrowed from the host, so use it at once and don't store it.
GtkWindow* parent_of(const CallContext& context) {
  auto host = find_window(state_of(context.app), context.window_label);
  return host ? host->window : nullptr;
}

// Decides the buttons, the default icon and the shape of the answer: Ok answers null, the other
// two answer true or false.
enum class Buttons { Ok, OkCancel, YesNo };

// Lives as long as the dialog's "response" handler, which GTK drops when the dialog is
// destroyed: by its answer, or with its parent (DESTROY_WITH_PARENT) before any answer.
struct PendingDialog {
  Reply reply;
  Buttons buttons;
  bool answered = false;
};

// Only the OK and Yes codes mean true. Cancel, No and closing the dialog by its frame all mean
// false, while a plain message answers null in every case.
void on_message_response(GtkDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  bool yes = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
  // Must be set before the destroy below. Destroying the dialog drops the signal handler, which
  // runs end_pending_dialog; that reads this flag, so the call isn't answered twice, and frees
  // `pending`. Nothing may use `pending` after the destroy.
  pending->answered = true;
  pending->reply(pending->buttons == Buttons::Ok ? Json(nullptr) : Json(yes));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// The page's call settles even when the dialog goes without an answer.
void end_pending_dialog(gpointer data, GClosure*) {
  // Runs once, when the handler is disconnected, and is the only place that frees the struct.
  // on_message_response must therefore not delete it.
  auto* pending = static_cast<PendingDialog*>(data);
  if (!pending->answered) pending->reply(fail("dialog: the dialog was closed with its window, unanswered"));
  delete pending;
}

OperationHandler message_dialog(Buttons buttons) {
  return [buttons](const Json& args, const CallContext& context, Reply reply) {
    auto message = args.find("message");
    if (message == args.end() || !message->is_string()) return reply(fail("dialog: `message` must be a string"));
    std::string kind = text_or(args, "kind", "info");
    // "warning" and "error" win over the buttons. Any other kind, unknown ones included, falls
    // through to the button set: kind "info" gives the info icon for "message" but the question
    // icon for "ask".
    GtkMessageType type = kind == "warning" ? GTK_MESSAGE_WARNING
                          : kind == "error" ? GTK_MESSAGE_ERROR
                          : buttons == Buttons::Ok ? GTK_MESSAGE_INFO
                                                   : GTK_MESSAGE_QUESTION;
    // The message goes in as an argument to "%s", so a text such as "50% done" is shown as it is
    // and never read as a format. No stock buttons are asked for, because the switch below adds
    // them with the page's labels.
    GtkWidget* dialog = gtk_message_dialog_new(parent_of(context), GTK_DIALOG_DESTROY_WITH_PARENT, type,
                                               GTK_BUTTONS_NONE, "%s", message->get<std::string>().c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), text_or(args, "title", context.app.config().product_name).c_str());
    switch (buttons) {
      case Buttons::Ok:
        gtk_dialog_add_button(GTK_DIALOG(dialog), text_or(args, "okLabel", "OK").c_str(), GTK_RESPONSE_OK);
        break;
      case Buttons::OkCancel:
        // Buttons appear in the order they are added, so the refusing one comes before the
        // confirming one. The response codes given here are what on_message_response tests.
        gtk_dialog_add_button(GTK_DIALOG(dialog), text_or(args, "cancelLabel", "Cancel").c_str(), GTK_RESPONSE_CANCEL);
        gtk_dialog_add_button(GTK_DIALOG(dialog), text_or(args, "okLabel", "OK").c_str(), GTK_RESPONSE_OK);
        break;
      case Buttons::YesNo:
        gtk_dialog_add_button(GTK_DIALOG(dialog), text_or(args, "cancelLabel", "No").c_str(), GTK_RESPONSE_NO);
        gtk_dialog_add_button(GTK_DIALOG(dialog), text_or(args, "okLabel", "Yes").c_str(), GTK_RESPONSE_YES);
        break;
    }
    // The reply moves to the heap because this handler returns long before the user answers. From
    // the connect on, the signal handler owns it.
    auto* pending = new PendingDialog{std::move(reply), buttons};
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response), pending, end_pending_dialog,
                          GConnectFlags{});
    gtk_widget_show(dialog);
  };
}

// Kept from showing the chooser until its response. No destroy notifier is attached, so
// on_chooser_response frees it itself, unlike PendingDialog.
struct PendingChooser {
  Reply reply;
  bool multiple;
};

// A cancelled chooser answers null as a success, not an error. An accepted one answers a path, or
// an array of paths when `multiple` was asked for: one chosen file gives "/tmp/a.txt" or
// ["/tmp/a.txt"].
void on_chooser_response(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<PendingChooser*>(data);
  Json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    Json paths = Json::array();
    // Each path is copied into the JSON array, so the list and its strings, which the caller owns,
    // can be freed right after.
    for (GSList* file = files; file; file = file->next) paths.push_back(static_cast<char*>(file->data));
    g_slist_free_full(files, g_free);
    if (pending->multiple) {
      answer = paths;
    } else if (!paths.empty()) {
      answer = paths[0];
    }
  }
  pending->reply(answer);
  delete pending;
  g_object_unref(dialog);  // the reference gtk_file_chooser_native_new gave
}

// Filters are a convenience: entries of the wrong shape are skipped and the chooser still opens.
void add_filters(GtkFileChooser* chooser, const Json& args) {
  auto filters = args.find("filters");
  if (filters == args.end() || !filters->is_array()) return;
  for (const auto& entry : *filters) {
    if (!entry.is_object()) continue;
    // A new filter has a floating reference, which the chooser takes over when the filter is
    // added, so it isn't released here. Extensions come without a dot: ["png", "jpg"] becomes the
    // patterns "*.png" and "*.jpg" in one filter.
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_or(entry, "name", "Files").c_str());
    if (auto extensions = entry.find("extensions"); extensions != entry.end() && extensions->is_array())
      for (const auto& extension : *extensions)
        if (extension.is_string()) gtk_file_filter_add_pattern(filter, ("*." + extension.get<std::string>()).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

OperationHandler file_dialog(GtkFileChooserAction save_or_open) {
  return [save_or_open](const Json& args, const CallContext& context, Reply reply) {
    bool saving = save_or_open == GTK_FILE_CHOOSER_ACTION_SAVE;
    // "directory" turns an open chooser into a folder chooser and is ignored when saving, as is
    // "multiple" below.
    GtkFileChooserAction action =
        !saving && flag(args, "directory") ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : save_or_open;
    std::string title = text_or(args, "title", saving ? "Save" : "Open");
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.c_str(), parent_of(context), action,
                                                                nullptr, nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    bool multiple = !saving && flag(args, "multiple");
    gtk_file_chooser_set_select_multiple(files, multiple);
    if (saving) gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    // An existing folder is simply opened. Otherwise, saving "/tmp/report.txt" opens "/tmp" and
    // suggests "report.txt", which needn't exist yet, while opening tries to preselect that file.
    if (std::string path = text_or(args, "defaultPath", ""); !path.empty()) {
      if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(files, path.c_str());
      } else if (saving) {
        platform::glib::String base(g_path_get_basename(path.c_str()));
        platform::glib::String dir(g_path_get_dirname(path.c_str()));
        gtk_file_chooser_set_current_folder(files, dir.get());
        gtk_file_chooser_set_current_name(files, base.get());
      } else {
        gtk_file_chooser_set_filename(files, path.c_str());
      }
    }
    add_filters(files, args);
    // `multiple` is remembered because the shape of the answer depends on what was asked, not on
    // how many files were chosen.
    auto* pending = new PendingChooser{std::move(reply), multiple};
    g_signal_connect(chooser, "response", G_CALLBACK(on_chooser_response), pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  };
}

class DialogPlugin : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }

  std::vector<Operation> operations() const override {
    return {{"message", true, message_dialog(Buttons::Ok)},
            {"confirm", true, message_dialog(Buttons::OkCancel)},
            {"ask", true, message_dialog(Buttons::YesNo)},
            {"open", true, file_dialog(GTK_FILE_CHOOSER_ACTION_OPEN)},
            {"save", true, file_dialog(GTK_FILE_CHOOSER_ACTION_SAVE)}};
  }
};

}  // namespace

std::unique_ptr<Plugin> dialog() { return std::make_unique<DialogPlugin>(); }

}  // namespace shell::plugins
