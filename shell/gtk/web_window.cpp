// Windows hosting the web views, the page-file scheme and the navigation rules.
#include "platform/glib/owned.hpp"
#include "platform/log.hpp"
#include "platform/start_trace.hpp"
#include "platform/window_behaviour.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/guard.hpp"
#include "shell/main_thread.hpp"
#include "shell/window_limits.hpp"

namespace shell {
namespace {

namespace glib = platform::glib;

void finish_with_not_found(WebKitURISchemeRequest* request, const char* reason) {
  glib::ErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, reason));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve_page_request(WebKitURISchemeRequest* request, AppState* state) {
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  if (!state->is_own_page(uri)) return finish_with_not_found(request, "unknown host");
  auto page = state->pages.serve(webkit_uri_scheme_request_get_path(request));
  if (!page) {
    platform::log_error("page file: ", page.error());
    return finish_with_not_found(request, page.error().text.c_str());
  }
  platform::mark_start_step("page-file-served:" + page->path);
  // The decompressed bytes stay in the page files' cache for the process's life.
  glib::Bytes bytes(g_bytes_new_static(page->body.data(), page->body.size()));
  glib::Object<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const gsize size = g_bytes_get_size(bytes.get());
  glib::Object<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), page->content_type.c_str());
  // Pages read the type from the headers too (fetch), not only the loader.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", page->content_type.c_str());
  soup_message_headers_append(headers, "Content-Length", std::to_string(size).c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", state->content_security_policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void answer_page_request(WebKitURISchemeRequest* request, gpointer data) {
  bool finished = false;
  if (!guarded("a page file request", [&] {
        serve_page_request(request, static_cast<AppState*>(data));
        finished = true;
      }) && !finished)
    finish_with_not_found(request, "the page file could not be served");
}

std::string page_address(const AppConfig& config, const std::string& route) {
  if (route.empty() || route == config.frontend_entry || route == "/" + config.frontend_entry)
    return config.pages.origin() + "/";
  return config.pages.origin() + route;
}

bool is_external_link_scheme(std::string_view uri) {
  for (std::string_view scheme : {"http://", "https://", "mailto:", "tel:"})
    if (uri.starts_with(scheme)) return true;
  return false;
}

gboolean decide_navigation(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  auto* state = static_cast<AppState*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));

  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No page ever opens a web view: a clicked "_blank" link to the outside goes to the
    // system's handler (when the link-opening plugin is registered); the rest is refused.
    if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
        is_external_link_scheme(uri) && state->open_external_link)
      state->open_external_link(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Only the program's own pages, in every frame: an empty document (about:blank,
  // about:srcdoc) would blank a window until the next start, and a frame's first empty
  // document is made without asking.
  if (state->is_own_page(uri)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer data) {
  gboolean handled = FALSE;
  if (!guarded("a navigation decision", [&] { handled = decide_navigation(decision, type, data); })) {
    webkit_policy_decision_ignore(decision);  // refused when in doubt
    return TRUE;
  }
  return handled;
}

GtkWidget* refuse_new_view(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// A request for the camera alone: never the microphone, never the screen.
bool camera_only(WebKitPermissionRequest* request) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return false;
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  return webkit_user_media_permission_is_for_video_device(media) &&
         !webkit_user_media_permission_is_for_audio_device(media) &&
         !webkit_user_media_permission_is_for_display_device(media);
}

gboolean decide_permission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  const char* uri = webkit_web_view_get_uri(view);
  bool own = uri && static_cast<AppState*>(data)->is_own_page(uri);
  // The program's own pages may notify and show the camera (mirror, setup); nothing else is
  // granted, and a request that also asks for sound is refused whole.
  if (own && (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) || camera_only(request)))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

struct HostRef {
  AppState* state;
  std::weak_ptr<WindowHost> host;
};

// Calls the window's event handlers with `event`; they may add handlers or close windows.
void tell_handlers(const std::shared_ptr<WindowHost>& host, WindowEvent event, const char* what) {
  auto handlers = host->event_handlers;
  for (const auto& handler : handlers)
    guarded(std::string(what) + " handler of window \"" + host->label + "\"", [&] { handler(event); });
}

void forget_listens_on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto host = static_cast<HostRef*>(data)->host.lock();
  if (host && event == WEBKIT_LOAD_FINISHED) {
    platform::mark_start_step("page-loaded:" + host->label);
    tell_handlers(host, WindowEvent::PageLoaded, "the page-loaded");
  }
  // A new document has no listeners yet; the old document's are gone with it.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  if (host) forget_document(*host);
}

// The first time the window reaches the screen, for the start's timeline.
gboolean mark_first_map(GtkWidget* window, GdkEvent*, gpointer data) {
  if (auto host = static_cast<HostRef*>(data)->host.lock()) platform::mark_start_step("window-mapped:" + host->label);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(mark_first_map), data);
  return FALSE;
}

// A page whose web process ends this often within the window below is not loaded again: a
// page that brings its process down each time would otherwise spin for ever.
constexpr size_t page_ends_allowed = 3;
constexpr std::chrono::seconds page_ends_window{60};

// The web process that drew the window ended; its page is gone and the window shows its last
// frame. The window's handlers hear of it first, then the page is loaded again (a new process
// starts for it), unless it has ended too often lately, which is said once.
void reload_after_web_process_end(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto host = static_cast<HostRef*>(data)->host.lock();
  if (!host || host->closing) return;
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED              ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                                         : "ended by the program";
  platform::log_error("web process of window \"", host->label, "\" ended (", why, ")");
  // Nothing is sent to a page that is gone; a page loaded again listens anew and is then
  // handed the kept events' current values.
  forget_document(*host);
  tell_handlers(host, WindowEvent::PageEnded, "the page-ended");
  if (host->closing || host->page_given_up) return;
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(host->page_ends, [&](auto at) { return now - at >= page_ends_window; });
  host->page_ends.push_back(now);
  if (host->page_ends.size() > page_ends_allowed) {
    host->page_given_up = true;
    platform::log_error("the page of window \"", host->label, "\" ended ", std::to_string(host->page_ends.size()),
                        " times within ", std::to_string(page_ends_window.count()), " s; it is not loaded again");
    return;
  }
  webkit_web_view_load_uri(view, host->page_address.c_str());
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* ref = static_cast<HostRef*>(data);
  if (auto host = ref->host.lock()) request_close(*ref->state, host);
  return TRUE;  // request_close destroys the window itself
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* ref = static_cast<HostRef*>(data);
  auto host = ref->host.lock();
  if (!host) return;
  host->closing = true;
  auto found = ref->state->windows.find(host->label);
  if (found != ref->state->windows.end() && found->second == host) ref->state->windows.erase(found);
  // The shell's default run loop: it ends with the last window.
  if (ref->state->windows.empty()) gtk_main_quit();
}

void restrict_window_functions(GtkWidget* widget, gpointer data) {
  auto functions = static_cast<GdkWMFunction>(GPOINTER_TO_INT(data));
  gdk_window_set_functions(gtk_widget_get_window(widget), functions);
}

HostRef* host_ref(AppState& state, const std::shared_ptr<WindowHost>& host) {
  return new HostRef{&state, host};
}

void free_host_ref(gpointer data, GClosure*) { delete static_cast<HostRef*>(data); }

WebKitSettings* new_web_settings(WebKitHardwareAccelerationPolicy acceleration) {
  WebKitSettings* settings = webkit_settings_new();
  g_object_set(settings, "enable-media-stream", TRUE, "javascript-can-open-windows-automatically", FALSE,
               "enable-back-forward-navigation-gestures", FALSE, nullptr);
  webkit_settings_set_hardware_acceleration_policy(settings, acceleration);
  return settings;
}

// Whether the machine has a GPU that WebKit can render with: a DRM render node.
constexpr double memory_poll_interval_seconds = 60;

bool has_render_node() {
  GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
  if (!dir) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(dir))
    if (g_str_has_prefix(name, "renderD")) found = true;
  g_dir_close(dir);
  return found;
}

}  // namespace

void prepare_web_context(AppState& state) {
  // Platform-specific (WebKitGTK 2.50): without a GPU, WebKit's GPU painting of composited
  // layers runs on Mesa's software rasterizer, whose shader caches took about 18 MiB of the web
  // process; Skia paints them on the CPU for less. WEBKIT_SKIA_ENABLE_CPU_RENDERING is WebKitGTK's
  // documented switch for this, read by the web process when it starts; a value the user set stays.
  if (!has_render_node()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  // Platform-specific (WebKitGTK 2.50): the program's own process otherwise reads the system's
  // memory figures (/proc/meminfo, the cgroup's files) every few seconds on a thread of its own,
  // to tell web processes of pressure; each web process still watches its own footprint (the
  // memory-pressure settings below), so a few small pages lose nothing. A value the user set stays.
  g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);

  std::string data_dir = std::string(g_get_user_data_dir()) + "/" + state.config.identifier;
  std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + state.config.identifier;
  glib::Object<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  // Platform-specific (WebKitGTK 2.50): the web process measures its own memory by reading
  // the whole of /proc/self/smaps every few seconds, which was most of what it spent while
  // nothing on the page changed. A few small pages need no close watch: once a minute.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(pressure, memory_poll_interval_seconds);
  // Lives as long as the process, like the state that holds it.
  state.web_context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                                      "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  // Few pages, all stored in the program: no need for a browser-sized memory cache.
  webkit_web_context_set_cache_model(state.web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  const char* scheme = state.config.pages.scheme.c_str();
  webkit_web_context_register_uri_scheme(state.web_context, scheme, answer_page_request, &state, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(state.web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);

  // Opaque windows are painted in the web process and handed over as plain bitmaps instead of being
  // composited with OpenGL, which without a GPU is Mesa's software renderer: compositing took about
  // 20 MiB of the web process for each of these small windows.
  state.web_settings = new_web_settings(WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Platform-specific (WebKitGTK 2.50): uncomposited, a see-through view draws each update over the
  // last, so where the page turns transparent (the notch shrinking) the old pixels stay on screen
  // (tests/e2e/notch/collapse_pixels.test.mjs). The old pixels are in WebKit's own copy of the page,
  // not the window's: clearing the window before WebKit draws (a "draw" handler ahead of its own)
  // leaves them on screen all the same.
  state.transparent_web_settings = new_web_settings(WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
}

Result<std::shared_ptr<WindowHost>> open_window(AppState& state, const WindowOptions& options) {
  if (options.label.empty()) return fail("a window needs a label");
  if (state.windows.contains(options.label)) return fail("a window labelled \"" + options.label + "\" already exists");
  if (!options.route.empty() && options.route.front() != '/' && options.route != state.config.frontend_entry)
    return fail("the route \"" + options.route + "\" is not a path beginning with /");

  // At scale 1: the window has no monitor yet, and set_size checks again once it has.
  if (auto size = checked_window_size(options.size.width, options.size.height, 1); !size)
    return fail(platform::with_context("window \"" + options.label + "\": ", size.error()));

  auto host = std::make_shared<WindowHost>();
  host->label = options.label;
  host->resizable = options.resizable;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  host->window = GTK_WINDOW(window);
  gtk_window_set_title(host->window, options.title.c_str());
  gtk_window_set_default_size(host->window, static_cast<int>(options.size.width), static_cast<int>(options.size.height));
  if (!options.resizable)
    gtk_widget_set_size_request(window, static_cast<int>(options.size.width), static_cast<int>(options.size.height));
  gtk_window_set_resizable(host->window, options.resizable);
  if (options.transparent) {
    // The visual has to be chosen before the window is realised.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)))
      gtk_widget_set_visual(window, visual);
    gtk_widget_set_app_paintable(window, TRUE);
  }
  gtk_window_set_decorated(host->window, options.decorations);
  gtk_window_set_deletable(host->window, options.closable);
  gtk_window_set_skip_taskbar_hint(host->window, options.skip_taskbar);
  gtk_window_set_skip_pager_hint(host->window, options.skip_taskbar);
  gtk_window_set_keep_above(host->window, options.always_on_top);
  gtk_window_set_focus_on_map(host->window, options.focused);
  if (options.center) gtk_window_set_position(host->window, GTK_WIN_POS_CENTER);
  if (!options.maximizable || !options.minimizable || !options.closable || !options.resizable) {
    // With GDK_FUNC_ALL set, the other bits name what the window manager must not offer.
    int functions = GDK_FUNC_ALL | (options.maximizable ? 0 : GDK_FUNC_MAXIMIZE) |
                    (options.minimizable ? 0 : GDK_FUNC_MINIMIZE) | (options.closable ? 0 : GDK_FUNC_CLOSE) |
                    (options.resizable ? 0 : GDK_FUNC_RESIZE);
    g_signal_connect_after(window, "realize", G_CALLBACK(restrict_window_functions), GINT_TO_POINTER(functions));
  }
  if (!options.shadow) {
    // Without a shadow GTK draws none around a client-side frame and announces no frame
    // extents; the window manager draws none around an undecorated window.
    if (auto shadowless = platform::set_has_shadow(window, false); !shadowless) {
      gtk_widget_destroy(window);
      return fail(platform::with_context("the window cannot go without its shadow: ", shadowless.error()));
    }
  }
  // Platform-specific: on X11 every window takes the first click, so
  // `accept_first_mouse` changes nothing here.

  WebKitSettings* settings = options.transparent ? state.transparent_web_settings : state.web_settings;
  glib::Object<WebKitUserContentManager> content(webkit_user_content_manager_new());
  WebKitWebView* related = nullptr;
  for (const auto& [label, other] : state.windows)
    if (!other->closing) related = other->view;
  // Later views are related to an earlier one so that all pages share one web process.
  WebKitWebView* view =
      related ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                             content.get(), "settings", settings, nullptr))
              : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.web_context,
                                             "user-content-manager", content.get(), "settings", settings, nullptr));
  host->view = view;
  if (options.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  attach_bridge(state, host, content.get());

  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), &state);
  g_signal_connect(view, "create", G_CALLBACK(refuse_new_view), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(decide_permission), &state);
  g_signal_connect_data(view, "load-changed", G_CALLBACK(forget_listens_on_load), host_ref(state, host), free_host_ref,
                        GConnectFlags(0));
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(reload_after_web_process_end), host_ref(state, host),
                        free_host_ref, GConnectFlags(0));
  g_signal_connect_data(window, "delete-event", G_CALLBACK(on_delete_event), host_ref(state, host), free_host_ref,
                        GConnectFlags(0));
  g_signal_connect_data(window, "destroy", G_CALLBACK(on_destroy), host_ref(state, host), free_host_ref,
                        GConnectFlags(0));
  g_signal_connect_data(window, "map-event", G_CALLBACK(mark_first_map), host_ref(state, host), free_host_ref,
                        GConnectFlags(0));
  for (const auto& hook : state.web_view_hooks) hook(view, host->label);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  state.windows.emplace(host->label, host);
  host->page_address = page_address(state.config, options.route);
  webkit_web_view_load_uri(view, host->page_address.c_str());
  platform::mark_start_step("page-requested:" + host->label);

  if (options.maximized) gtk_window_maximize(host->window);
  if (options.fullscreen) gtk_window_fullscreen(host->window);
  if (options.visible) {
    gtk_widget_show(window);
    if (options.focused) gtk_window_present(host->window);
  }
  return host;
}

void request_close(AppState& state, const std::shared_ptr<WindowHost>& host) {
  if (host->closing) return;
  tell_handlers(host, WindowEvent::CloseRequested, "the close");
  if (host->closing) return;
  host->closing = true;
  (void)state;
  gtk_widget_destroy(GTK_WIDGET(host->window));
}

}  // namespace shell
