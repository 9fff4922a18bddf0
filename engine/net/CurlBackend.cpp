/*
 * Performs one blocking libcurl transfer per Fetch call and turns its outcome into a WebResponse.
 * Write gathers the body in the response itself and enforces the size cap, while Progress polls
 * the cancel flag so that another thread can stop the transfer. Fetch then sorts the result into
 * one error text or success, and a body survives only on success.
 */
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/net/WebRequest.h"

namespace engine {

namespace {

struct Sink {
  std::string* Body;
  size_t Max;
  bool Over = false;
};

// libcurl treats a return value other than the bytes offered as a failure. With Max 10 and 8 bytes
// stored, a chunk of 2 fits exactly, but a chunk of 3 is refused whole.
size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->Body->size() + n > sink->Max) {
    sink->Over = true;
    return 0;  // aborts the transfer
  }
  sink->Body->append(data, n);
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;  // non-zero aborts
}

class CurlBackend final : public WebBackend {
 public:
  void Cancel() override { m_Cancel = true; }

  CurlBackend() {
    // Global set-up is shared by the process, so it runs once however many backends are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  WebResponse Fetch(const std::string& url, const WebRequestLimits& limits) override {
    WebResponse r;
    if (!WebClient::IsAllowedUrl(url)) {
      r.Error = "refused address \"" + url + "\"";
      return r;
    }
    if (m_Cancel) {
      r.Error = "cancelled: \"" + url + "\"";
      return r;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
      r.Error = "cannot start a request for \"" + url + "\"";
      return r;
    }
    Sink sink{&r.Body, limits.MaxBytes};
    char error[CURL_ERROR_SIZE] = {};
    // At least 1 ms, because libcurl reads a time-out of 0 as no limit; 2.5 seconds gives 2500.
    const long timeoutMs = static_cast<long>(std::max(limits.TimeoutSeconds, 0.001) * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Leaves out file, so a server's redirect cannot lead to a local file.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Stops early when the size is announced up front; Write covers answers whose size is not
    // known beforehand.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Progress is called only while this option is 0, so cancelling depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_Cancel);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.Status);
    curl_easy_cleanup(curl);
    const std::string where = "\"" + url + "\"";
    // Over is tested first: a stop by Write comes back as a general write error, which would hide
    // the real reason.
    if (sink.Over || code == CURLE_FILESIZE_EXCEEDED) {
      r.Error = "the answer from " + where + " is over the size limit of " + std::to_string(limits.MaxBytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      r.Error = "cancelled: " + where;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      r.Error = "no answer from " + where + " within " + std::to_string(timeoutMs) + " ms";
    } else if (code != CURLE_OK) {
      r.Error = "cannot fetch " + where + ": " + (error[0] ? std::string(error) : std::string(curl_easy_strerror(code)));
    } else if (r.Status >= 400) {
      r.Error = "cannot fetch " + where + ": HTTP status " + std::to_string(r.Status);
    } else {
      r.Ok = true;
      return r;
    }
    // Drops a partial body or an HTTP error page.
    r.Body.clear();
    return r;
  }

 private:
  // Never set back to false, so a cancelled backend refuses later fetches too.
  std::atomic<bool> m_Cancel{false};
};

}  // namespace

std::shared_ptr<WebBackend> MakeCurlBackend() { return std::make_shared<CurlBackend>(); }

}  // namespace engine
