/*
 * Downloads a URL into a file or a string as a state machine driven by HTTP client callbacks and
 * one timer. DownloadAsync starts a transfer, the callbacks store data or an error, and CheckState
 * acts on the resulting state: it reports progress, restarts or signals completion. A partly
 * downloaded file has a validator file beside it naming its version; when that matches the
 * server's reply, the request is restarted for the missing range only. Each transfer has an issue
 * number, so late callbacks of an aborted one are ignored. The state is guarded by _lock, which
 * the private steps expect to be held already.
 */
#include "engine/assets/VoHttpRequest.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/server/VoTransferLimits.h"
#include "platform/http/HttpClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// U+FFFD in UTF-8, which stands in for bytes that form no valid character.
const char kReplacement[] = "\xEF\xBF\xBD";

// The HTTP status is carried only when the server did reply with one; for other transfer errors it
// is 0.
VoHttpRequest::Error TransferError(const platform::HttpResult& result) {
    const bool isReply = result.error == platform::HttpErrorKind::HttpStatus;
    return std::make_shared<const VoHttpTransferException>(VoWebExceptionStatusOf(result.error), result.errorMessage,
                                                           isReply ? result.status : 0);
}

VoHttpRequest::Error PlainError(const std::string& message) {
    return std::make_shared<const std::runtime_error>(message);
}

// A configured time-out in whole milliseconds.
std::chrono::milliseconds Milliseconds(const TimeSpan& span) {
    const double total = std::trunc(span.TotalMilliseconds());
    // Written as a negation so that NaN is refused too. A span of 0.9 ms is truncated to 0 and
    // refused as well.
    if (!(total >= 1)) throw std::invalid_argument("Invalid time-out interval: " + std::to_string(total) + " ms");
    const double max = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // Longer spans are capped at the largest 32-bit count, about 24.8 days.
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(total, max)));
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The first byte of "bytes <first>-<last>/<length>"; none when the header is
// missing or not of that form.
std::optional<std::int64_t> ContentRangeStart(const platform::HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (!SameName(name, "Content-Range")) continue;
        if (value.size() < 7 || !SameName(std::string_view(value).substr(0, 6), "bytes ")) return std::nullopt;
        std::size_t position = 6;
        while (position < value.size() && value[position] == ' ') ++position;
        std::int64_t first = 0;
        std::size_t digits = 0;
        for (; position < value.size() && std::isdigit(static_cast<unsigned char>(value[position])); ++position) {
            // Stops while first * 10 + 9 still fits, so a very long number is refused instead of
            // overflowing.
            if (first > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::nullopt;
            first = first * 10 + (value[position] - '0');
            ++digits;
        }
        if (digits == 0 || position >= value.size() || value[position] != '-') return std::nullopt;
        return first;
    }
    return std::nullopt;
}

std::string HeaderValue(const platform::HttpHeaders& headers, std::string_view name) {
    for (const auto& [headerName, value] : headers) {
        if (SameName(headerName, name)) return value;
    }
    return std::string();
}

// What identifies the version of the file a reply carries: a strong entity
// tag, else the last-modified time; empty when the reply has neither.
std::string ValidatorOf(const platform::HttpHeaders& headers) {
    std::string tag = HeaderValue(headers, "ETag");
    // A tag starting with "W/" is weak: it does not promise identical bytes, so it cannot vouch
    // for appending to a partial file.
    if (!tag.empty() && tag.rfind("W/", 0) != 0) return tag;
    return HeaderValue(headers, "Last-Modified");
}

// A missing or unreadable file gives an empty string, which the caller treats as an unknown
// version. The buffer holds more than the 500 bytes WriteValidator allows, so a stored validator
// is read whole.
std::string ReadValidator(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string();
    char buffer[512];
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return std::string(buffer, count);
}

void WriteValidator(const std::string& path, const std::string& validator) {
    // The old file is removed rather than kept, otherwise it would vouch for content it does not
    // belong to.
    if (validator.empty() || validator.size() > 500) {
        VoFileUtils::DeleteFileIfExists(path);
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("Cannot create: " + path);
    const bool written = std::fwrite(validator.data(), 1, validator.size(), file) == validator.size();
    // fclose stands first so that the file is closed even when the write failed; buffered data may
    // also fail only at this point.
    if (std::fclose(file) != 0 || !written) throw std::runtime_error("Cannot write to: " + path);
}

// Opens and closes the file for each piece, so what was received is handed to the system before
// the next piece. With size 0, data may be null: the call then only proves that the file can be
// opened for writing, creating it if needed.
void AppendToFile(const std::string& path, const char* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) throw std::runtime_error("Cannot open for writing: " + path);
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) throw std::runtime_error("Cannot write to: " + path);
}

// Creates the folder first and cuts an existing file to zero length.
void CreateEmptyFile(const std::string& path) {
    VoFileUtils::EnsureFolderPathExistsForFile(path);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fclose(file) != 0) throw std::runtime_error("Cannot create: " + path);
}

// Length of the UTF-8 sequence that the lead byte starts, 0 for a byte that
// starts none; with the range its second byte must lie in.
int SequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    // 0x80 to 0xC1 fall through to 0: they are continuation bytes or leads of overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The narrower second byte excludes overlong forms after 0xE0, and the surrogates U+D800
        // to U+DFFF after 0xED.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After 0xF0 this excludes overlong forms; after 0xF4 the upper bound excludes values
        // above U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        return 4;
    }
    return 0;
}

}  // namespace

// -- timer ---------------------------------------------------------------------

TimeoutTimer::TimeoutTimer(const std::shared_ptr<VoHttpRequest>& downLoader, std::chrono::milliseconds interval)
    : platform::IntervalTimer(interval), _downLoader(downLoader) {}

// The returned pointer keeps the request alive while an event works with it. It is null once the
// request was released or destroyed.
std::shared_ptr<VoHttpRequest> TimeoutTimer::DownLoader() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _downLoader.lock();
}

void TimeoutTimer::Release() {
    std::lock_guard<std::mutex> lock(_mutex);
    _downLoader.reset();
}

// -- request -------------------------------------------------------------------

VoHttpRequest::~VoHttpRequest() {
    // No event runs now: each holds the object while it runs.
    if (_timer != nullptr) {
        // Stopped and cut off from the request, so that an event already under way finds no
        // request to act on.
        _timer->Stop();
        _timer->Release();
    }
    if (_webRequest != nullptr) _webRequest->Abort();
}

void VoHttpRequest::SetOnDownLoadProgress(OnDownLoadProgressCb callback) {
    Lock lock(_lock);
    _onDownLoadProgress = std::move(callback);
}

void VoHttpRequest::SetOnDownLoadCompleted(OnDownLoadCompletedCb callback) {
    Lock lock(_lock);
    _onDownLoadCompleted = std::move(callback);
}

void VoHttpRequest::DownloadFileAsync(const std::string& url, const std::string& savepath) {
    Lock lock(_lock);
    DownloadAsync(url, false, savepath);
}

void VoHttpRequest::DownLoadStringAsync(const std::string& url) {
    Lock lock(_lock);
    DownloadAsync(url, true, std::nullopt);
}

// Runs for the public starts and again for each restart, with the lock held. Errors raised here
// are not thrown to the caller; they are stored and reported through the completion callback.
void VoHttpRequest::DownloadAsync(const std::string& url, bool isText, const std::optional<std::string>& destPath) {
    _url = url;
    _isText = isText;
    _destPath = destPath;
    _state = VoHttpRequestState::Prepare;
    try {
        if (!isText && !destPath) throw std::invalid_argument("No destination path");
        platform::HttpRequest request;
        request.url = url;
        request.method = "GET";
        // The upper end is one past the last byte: servers answer with the rest of the file.
        if (!isText && _rangeCount > 0) {
            request.headers.emplace_back(
                "Range", "bytes=" + std::to_string(_rangeFrom) + "-" + std::to_string(_rangeFrom + _rangeCount));
            // Makes the range conditional: if the file has changed on the server, the standard
            // answer is the whole new file with status 200, which ResponseCallback writes from the
            // start.
            request.headers.emplace_back("If-Range", _resumeValidator);
        }
        std::int64_t maxBytes = _maxBytes;
        // Text is collected in memory, so without a limit of its own it gets the general one. A
        // file without a limit stays unlimited.
        if (isText && maxBytes <= 0) maxBytes = VoTransferLimits::Current().MaxTextDownloadBytes;
        if (maxBytes > 0) {
            // Past the limit already: the rest is refused before it is asked for.
            const std::int64_t rest = maxBytes - (isText ? 0 : _rangeFrom);
            if (rest <= 0)
                throw std::runtime_error("The file is larger than the limit of " + std::to_string(maxBytes) + " bytes");
            // With a limit of 1000 bytes and 600 already on disk, the body may bring 400 more.
            request.maxBodyBytes = rest;
        }
        const std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
        if (config == nullptr) throw std::runtime_error("No application config");
        _replyTimeout = Milliseconds(config->DownloadRequestTimeout->Value());
        _readTimeout = Milliseconds(config->DownloadReadTimeout->Value());
        // Both time-outs are this object's timer's: a time-out of the client
        // would race it and end the transfer as a plain failure.

        _timer = std::make_shared<TimeoutTimer>(shared_from_this(), _replyTimeout);
        // Weak, because a timer whose own handler held it strongly would never be freed.
        std::weak_ptr<TimeoutTimer> weakTimer = _timer;
        _timer->SetElapsed([weakTimer] {
            if (std::shared_ptr<TimeoutTimer> timer = weakTimer.lock()) OnTimeoutTimer(timer);
        });
        // Armed before the transfer starts, so the whole wait for the reply is covered.
        StartTimer(_replyTimeout);

        // The callbacks below carry this number. A restart raises it, which makes callbacks of the
        // earlier transfer return without touching the new one.
        const std::uint64_t issue = ++_issue;
        _headersSeen = false;
        // The client does not keep the request alive; once it is gone, the header and data
        // callbacks return false.
        std::weak_ptr<VoHttpRequest> weakSelf = weak_from_this();
        platform::HttpCallbacks callbacks;
        callbacks.onHeaders = [weakSelf, issue](const platform::HttpResponseHead& head) {
            std::shared_ptr<VoHttpRequest> self = weakSelf.lock();
            return self != nullptr && self->ResponseCallback(issue, head);
        };
        callbacks.onData = [weakSelf, issue](std::string_view chunk) {
            std::shared_ptr<VoHttpRequest> self = weakSelf.lock();
            return self != nullptr && self->ReadCallBack(issue, chunk.data(), chunk.size());
        };
        callbacks.onComplete = [weakSelf, issue](platform::HttpResult result) {
            if (std::shared_ptr<VoHttpRequest> self = weakSelf.lock()) self->OnTransferComplete(issue, result);
        };
        // Callbacks on another thread wait for the lock held during this call, so they find
        // _webRequest already set.
        _webRequest = platform::HttpClient::Instance().Start(std::move(request), std::move(callbacks));
        if (_webRequest == nullptr) throw std::runtime_error("No web request");
    } catch (const std::bad_weak_ptr&) {
        // Thrown by shared_from_this. This handler has to precede the general one, which would
        // catch it too.
        _state = VoHttpRequestState::Failed;
        _dlException = PlainError("No web request: the download request is not owned by a shared_ptr");
    } catch (const std::exception& error) {
        _state = VoHttpRequestState::Failed;
        _dlException = PlainError(error.what());
    }
    // Does nothing while the state is still Prepare; after a failure above it signals completion.
    CheckState();
}

void VoHttpRequest::CheckState() {
    // A stored error overrides every state but Cancelled, so callers can just set _dlException and
    // call this.
    if (_dlException != nullptr && _state != VoHttpRequestState::Cancelled) _state = VoHttpRequestState::Failed;
    switch (_state) {
        case VoHttpRequestState::None:
        case VoHttpRequestState::Prepare: break;
        case VoHttpRequestState::DownLoading: {
            // Paused while the progress callback runs, so that a slow callback is not taken for a
            // stalled server.
            StopTimer();
            if (_onDownLoadProgress) {
                OnDownLoadProgressCb progress = _onDownLoadProgress;
                progress(_url, _receivedBytes, _totalBytes);
            }
            // Release clears both pointers, so a request that has ended meanwhile is not armed
            // again.
            if (_webRequest != nullptr && _timer != nullptr) StartTimer(_readTimeout);
            break;
        }
        case VoHttpRequestState::Cancelled:
        case VoHttpRequestState::Timeout:
        case VoHttpRequestState::Failed:
        case VoHttpRequestState::Success: SignalCompletion(); break;
        case VoHttpRequestState::Restart: {
            // The range decides what a restart means: with a count above 0 the local file is kept
            // and continued, with 0 it is fetched from the first byte.
            const std::string url = _url;
            const std::optional<std::string> destPath = _destPath;
            const bool isText = _isText;
            const std::int64_t from = _rangeFrom;
            const std::int64_t count = _rangeCount;
            Release();
            try {
                if (count == 0 && destPath) {
                    // The file must go before a fresh start. Otherwise ResponseCallback would find
                    // it again, reject its validator again and restart without end.
                    VoFileUtils::DeleteFileIfExists(*destPath);
                    VoFileUtils::DeleteFileIfExists(ValidatorPathFor(*destPath));
                }
            } catch (const std::exception& error) {
                _dlException = PlainError(error.what());
                // The stored error turns the state into Failed and signals completion; the return
                // then keeps a new transfer from starting.
                CheckState();
                return;
            }
            _rangeFrom = from;
            _rangeCount = count;
            DownloadAsync(url, isText, destPath);
            break;
        }
    }
}

// Returns true only when the body is wanted. Errors and restarts are handled by CheckState before
// this returns.
bool VoHttpRequest::ResponseCallback(std::uint64_t issue, const platform::HttpResponseHead& head) {
    Lock lock(_lock);
    if (issue != _issue) return false;
    // Tells OnTransferComplete whether the transfer ended before or after the reply's headers.
    _headersSeen = true;
    StopTimer();
    if (_state != VoHttpRequestState::Prepare) {
        // Cancelled or timed out meanwhile.
        CheckState();
        return false;
    }
    try {
        _webResponseStatus = head.status;
        // Only a success carries the file or the text: a 204, or a 304 or
        // another 3xx that is no redirect, would be taken for it.
        const bool carriesBody =
            _isText ? head.status >= 200 && head.status < 300 : head.status == 200 || head.status == 206;
        if (!carriesBody) {
            _dlException = std::make_shared<const VoHttpTransferException>(
                VoWebExceptionStatus::ProtocolError,
                "The server answered with HTTP status " + std::to_string(head.status), head.status);
            CheckState();
            return false;
        }
        _hasResponseStream = true;
        _state = VoHttpRequestState::DownLoading;
        _totalBytes = head.contentLength;
        // A file is first asked for without a range, and this reply's headers show whether local
        // bytes can be continued. With 600 of 1000 bytes on disk and a matching validator, the
        // range becomes from 600, count 400, and this transfer is dropped for a second one.
        if (!_isText && _rangeCount == 0 && VoFileUtils::FileExists(*_destPath)) {
            const std::int64_t size = VoFileUtils::FileSize(*_destPath);
            const std::string stored = ReadValidator(ValidatorPathFor(*_destPath));
            if (stored.empty() || stored != ValidatorOf(head.headers)) {
                // The local bytes belong to no known version of this file, or
                // to another one: they are fetched again from the start.
                _rangeFrom = _rangeCount = 0;
                _state = VoHttpRequestState::Restart;
                CheckState();
                return false;
            }
            _resumeValidator = stored;
            // All bytes are here already, so the request succeeds without reading the body.
            if (size == head.contentLength) {
                _state = VoHttpRequestState::Success;
                _totalBytes = _receivedBytes = size;
                CheckState();
                return false;
            }
            _rangeFrom = size;
            _rangeCount = head.contentLength - size;
            // A local file of 1200 bytes against an announced 1000 gives -200: it cannot be a
            // beginning of this file, so it is fetched anew.
            if (_rangeCount < 0) _rangeFrom = _rangeCount = 0;
            _state = VoHttpRequestState::Restart;
            CheckState();
            return false;
        }
        if (!_isText) {
            if (head.status == 206) {
                const std::int64_t localEnd = VoFileUtils::FileSize(*_destPath);
                const std::optional<std::int64_t> start = ContentRangeStart(head.headers);
                // A missing start never equals localEnd, so a partial reply without a usable
                // Content-Range is refused too.
                if (start != localEnd) {
                    // Appending these bytes would corrupt the file.
                    if (_rangeCount > 0) {
                        // Drops the range and tries the whole file. If no range was asked for, a
                        // restart would only repeat the same request, so the other branch fails
                        // instead.
                        _rangeFrom = _rangeCount = 0;
                        _state = VoHttpRequestState::Restart;
                    } else {
                        _dlException = PlainError("Partial content from byte " +
                                                  (start ? std::to_string(*start) : std::string("(none)")) +
                                                  " does not continue the file at byte " + std::to_string(localEnd));
                    }
                    CheckState();
                    return false;
                }
                VoFileUtils::EnsureFolderPathExistsForFile(*_destPath);
                // Writes nothing, but finds out before any data arrives whether the file can be
                // opened.
                AppendToFile(*_destPath, nullptr, 0);
            } else {
                // The reply carries the whole file.
                CreateEmptyFile(*_destPath);
                // Written before the first byte of the body, so that an interrupted download
                // leaves a partial file whose version is known. A reply without a validator
                // removes the old one.
                WriteValidator(ValidatorPathFor(*_destPath), ValidatorOf(head.headers));
                // A whole file may also come in answer to a range request; the old offset no
                // longer applies then.
                _rangeFrom = _rangeCount = 0;
            }
        }
        if (_readBufferLength == 0) {
            // An unknown or zero length gets the largest buffer; a small reply gets one of its own
            // size.
            _readBufferLength = _totalBytes <= 0 ? ReadBufferSizeMax : std::min(_totalBytes, ReadBufferSizeMax);
        }
    } catch (const std::exception& error) {
        _dlException = PlainError(error.what());
    }
    // Reports progress before the first piece and arms the read time-out, or fails the request if
    // an error was stored above.
    CheckState();
    // The state is read again because CheckState may have ended the request.
    return _state == VoHttpRequestState::DownLoading;
}

// Handles a transfer that ended before any headers were seen.
void VoHttpRequest::ResponseFailed(std::uint64_t issue, const platform::HttpResult& result) {
    StopTimer();
    if (_state != VoHttpRequestState::Prepare) {
        CheckState();
        return;
    }
    // A range past the end: start over from the first byte. Without a range
    // asked the same reply would come again, without end.
    if (result.error == platform::HttpErrorKind::HttpStatus && result.status == 416 && !_isText && _rangeCount > 0) {
        _rangeFrom = _rangeCount = 0;
        _state = VoHttpRequestState::Restart;
    } else if (result.IsError()) {
        _dlException = TransferError(result);
    } else {
        _dlException = PlainError("No web response");
    }
    CheckState();
}

// Cuts the chunk into pieces of the read buffer's length and reports progress after each. With a
// length of 1000, a chunk of 2500 bytes is stored as 1000, 1000 and 500.
bool VoHttpRequest::ReadCallBack(std::uint64_t issue, const char* data, std::size_t size) {
    Lock lock(_lock);
    if (issue != _issue) return false;
    StopTimer();
    if (_state != VoHttpRequestState::DownLoading) return false;
    try {
        // At least 1, since a step of 0 would never leave the loop.
        const std::size_t piece = static_cast<std::size_t>(std::max<std::int64_t>(_readBufferLength, 1));
        for (std::size_t offset = 0; offset < size; offset += piece) {
            const std::size_t n = std::min(piece, size - offset);
            _receivedBytes += static_cast<std::int64_t>(n);
            if (_isText) {
                AppendText(data + offset, n, false);
            } else {
                AppendToFile(*_destPath, data + offset, n);
            }
            // Reports the progress and arms the read time-out for the next piece.
            if (_webRequest != nullptr || _hasResponseStream) CheckState();
            // The request may have ended during CheckState; the rest of the chunk is then dropped.
            if (_state != VoHttpRequestState::DownLoading) return false;
        }
    } catch (const std::exception& error) {
        _state = VoHttpRequestState::Failed;
        _dlException = PlainError(error.what());
        CheckState();
        return false;
    }
    return true;
}

// Success needs an error-free end and, when the length is known, exactly that many bytes. A
// negative _totalBytes skips the length check.
void VoHttpRequest::ReadEnded(std::uint64_t issue, const platform::HttpResult& result) {
    StopTimer();
    if (_state != VoHttpRequestState::DownLoading) return;
    if (result.IsError()) {
        _state = VoHttpRequestState::Failed;
        _dlException = TransferError(result);
    } else if (_totalBytes >= 0 && _receivedBytes != _totalBytes) {
        // A reply cut short (or running past its length) is no whole file.
        _state = VoHttpRequestState::Failed;
        _dlException = std::make_shared<const VoHttpTransferException>(
            VoWebExceptionStatus::ReceiveFailure, "The reply ended after " + std::to_string(_receivedBytes) + " of " +
                                                      std::to_string(_totalBytes) + " bytes");
    } else {
        // No more bytes can follow, so a character still incomplete is turned into a replacement
        // now.
        if (_isText) AppendText(nullptr, 0, true);
        _state = VoHttpRequestState::Success;
    }
    CheckState();
}

void VoHttpRequest::OnTransferComplete(std::uint64_t issue, const platform::HttpResult& result) {
    Lock lock(_lock);
    if (issue != _issue) return;
    if (_headersSeen) {
        ReadEnded(issue, result);
    } else {
        ResponseFailed(issue, result);
    }
}

void VoHttpRequest::OnTimeoutTimer(const std::shared_ptr<TimeoutTimer>& timer) {
    // Holds the request for the whole event, so it cannot be destroyed while its lock is in use.
    std::shared_ptr<VoHttpRequest> request = timer->DownLoader();
    if (request == nullptr) return;
    Lock lock(request->_lock);
    // An event that waited for the lock while a read stopped or re-armed the
    // timer is not a time-out.
    if (request->_timer != timer || !timer->Enabled() || Clock::now() - request->_timerArmed < timer->Interval()) {
        // A different timer means the request was restarted or released, and a disabled one was
        // stopped. The time check catches re-arming: with an interval of 30 s and a start 2 s ago,
        // the event belongs to an earlier wait.
        return;
    }
    timer->Stop();
    timer->Release();
    request->_state = VoHttpRequestState::Timeout;
    request->_dlException = std::make_shared<const VoHttpTransferException>(VoWebExceptionStatus::Timeout, "Timeout");
    // Called directly, because CheckState would turn Timeout into Failed on seeing the stored
    // error.
    request->SignalCompletion();
}

void VoHttpRequest::SignalCompletion() {
    if (_completionFired) return;
    // Set before the callback runs, so that a second ending, even one caused by the callback, does
    // not report again.
    _completionFired = true;
    StopTimer();
    const VoHttpRequestResult result =
        _state == VoHttpRequestState::Success ? VoHttpRequestResult::Success : VoHttpRequestResult::Failed;
    if (result == VoHttpRequestResult::Success && !_isText && _destPath) {
        try {
            // The validator serves only to continue a partial file, and this one is complete.
            VoFileUtils::DeleteFileIfExists(ValidatorPathFor(*_destPath));
        } catch (const std::exception&) {
            // A stale validator only costs a fresh download later.
        }
    }
    if (_onDownLoadCompleted) {
        // Runs a copy, which stays valid even if the member is replaced during the call.
        OnDownLoadCompletedCb completed = _onDownLoadCompleted;
        try {
            completed(_url, result, _isText ? _requestData : std::string(), _dlException);
        } catch (const std::exception& error) {
            // Worker threads must not unwind into the client or the timer.
            VoDebug::LogException(&error);
        } catch (...) {
            VoDebug::LogException(std::current_exception());
        }
    }
    // Comes after the callback because it resets the HTTP status to 0; state, error and byte
    // counts stay readable.
    Release();
}

// Drops the timer and the transfer, both at the end and before a restart. The URL, range, state
// and received text are left as they are.
void VoHttpRequest::Release() {
    if (_timer != nullptr) {
        _timer->Stop();
        _timer->Release();
        _timer.reset();
    }
    _hasResponseStream = false;
    if (_webRequest != nullptr) {
        _webRequest->Abort();
        _webRequest.reset();
    }
    _webResponseStatus = 0;
}

void VoHttpRequest::StopTimer() {
    if (_timer != nullptr) _timer->Stop();
}

// Needs an existing timer. The time is noted before Start, so an event after the full interval
// also measures at least that interval in OnTimeoutTimer.
void VoHttpRequest::StartTimer(std::chrono::milliseconds interval) {
    _timer->Stop();
    _timer->SetInterval(interval);
    _timerArmed = Clock::now();
    _timer->Start();
}

// Moves complete characters from _pendingText to _requestData. If "é" arrives as C3 in one read
// and A9 in the next, C3 stays pending until A9 completes it.
void VoHttpRequest::AppendText(const char* data, std::size_t size, bool final) {
    // A character may arrive split over two reads: its first bytes wait for the rest.
    _pendingText.append(data, size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(_pendingText.data());
    const std::size_t count = _pendingText.size();
    std::size_t i = 0;
    while (i < count) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            _requestData.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        unsigned char low = 0;
        unsigned char high = 0;
        const int length = SequenceLength(lead, low, high);
        if (length == 0) {
            _requestData += kReplacement;
            ++i;
            continue;
        }
        // The longest valid start of the sequence: one replacement for all of it.
        int valid = 1;
        // For E2 82 41 this stops at valid = 2, because 41 continues nothing: E2 82 becomes one
        // replacement, and 41 is then read as "A".
        while (valid < length && i + valid < count) {
            const unsigned char next = bytes[i + valid];
            // Only the second byte has a range that depends on the lead; later ones may be
            // anything from 0x80 to 0xBF.
            const unsigned char min = valid == 1 ? low : 0x80;
            const unsigned char max = valid == 1 ? high : 0xBF;
            if (next < min || next > max) break;
            ++valid;
        }
        if (valid == length) {
            _requestData.append(_pendingText, i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
        } else if (i + valid == count && !final) {
            // The text ends inside a sequence that is valid so far, so its bytes stay for the next
            // call.
            break;
        } else {
            _requestData += kReplacement;
            i += static_cast<std::size_t>(valid);
        }
    }
    _pendingText.erase(0, i);
}

// A completion not signalled yet is signalled before this returns, with the reason as the error's
// message.
void VoHttpRequest::CancelAsync(const std::optional<std::string>& reason) {
    Lock lock(_lock);
    _state = VoHttpRequestState::Cancelled;
    _dlException = std::make_shared<const VoHttpTransferException>(VoWebExceptionStatus::UnknownError,
                                                                   reason.value_or("Cancelled"));
    SignalCompletion();
}

// Ends a request through the usual completion path with the given message, without starting a
// transfer.
void VoHttpRequest::FailWithoutTransfer(const std::string& message) {
    Lock lock(_lock);
    _state = VoHttpRequestState::Failed;
    _dlException = PlainError(message);
    SignalCompletion();
}

// Read when a transfer starts, restarts included, so a change does not affect one already running.
// With 0 or less, files have no limit and text gets the general one.
void VoHttpRequest::SetMaxBytes(std::int64_t maxBytes) {
    Lock lock(_lock);
    _maxBytes = maxBytes;
}

// Lies next to the file: "a/b.bin" has "a/b.bin.validator".
std::string VoHttpRequest::ValidatorPathFor(const std::string& destPath) { return destPath + ".validator"; }

// Sets only the state and the byte counts; no completion callback runs.
void VoHttpRequest::CreateFakeSuccessResponse(std::int64_t fileSize) {
    Lock lock(_lock);
    _state = VoHttpRequestState::Success;
    _receivedBytes = _totalBytes = fileSize;
}

// Restart counts as busy, since another transfer follows; None and the final states do not.
bool VoHttpRequest::IsBusy() const {
    Lock lock(_lock);
    return _state == VoHttpRequestState::Prepare || _state == VoHttpRequestState::DownLoading ||
           _state == VoHttpRequestState::Restart;
}

bool VoHttpRequest::WasCancelled() const {
    Lock lock(_lock);
    return _state == VoHttpRequestState::Cancelled;
}

// 0 before a reply has come and again after Release.
int VoHttpRequest::GetHttpStatusCode() const {
    Lock lock(_lock);
    return _webResponseStatus;
}

VoHttpRequest::Error VoHttpRequest::DlException() const {
    Lock lock(_lock);
    return _dlException;
}

VoHttpRequestState VoHttpRequest::State() const {
    Lock lock(_lock);
    return _state;
}

std::int64_t VoHttpRequest::ReceivedBytes() const {
    Lock lock(_lock);
    return _receivedBytes;
}

std::int64_t VoHttpRequest::TotalBytes() const {
    Lock lock(_lock);
    return _totalBytes;
}

std::int64_t VoHttpRequest::ReadBufferLength() const {
    Lock lock(_lock);
    return _readBufferLength;
}

// First byte and count of the range asked for, such as 600 and 400; a count of 0 means the whole
// file.
std::pair<std::int64_t, std::int64_t> VoHttpRequest::Range() const {
    Lock lock(_lock);
    return {_rangeFrom, _rangeCount};
}
