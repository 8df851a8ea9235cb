// The stream of one view's state in a serialization pass. The controlling client writes values in
// a fixed order; the others read them back in the same order. A read of the wrong kind, or past the
// end, gives false, leaves the target as it was and marks the stream failed (the client logs it
// once), so a bad update never turns into a blind cast.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/net/Value.h"
#include "platform/net/ValueTraits.h"

namespace Net {

class SerializeStream {
public:
    // `room`: a vector whose storage the stream writes into (it is cleared first), so that a
    // caller that keeps one and takes it back with TakeValues allocates once.
    static SerializeStream ForWriting(std::vector<Value> room = {}) {
        room.clear();
        return SerializeStream(true, std::move(room));
    }
    static SerializeStream ForReading(std::vector<Value> values) {
        return SerializeStream(false, std::move(values));
    }

    bool IsWriting() const { return writing_; }
    bool IsReading() const { return !writing_; }

    template <class T>
    void SendNext(const T& value) {
        if (writing_) values_.push_back(MakeValue(value));
    }
    // Bytes made for the stream, e.g. a pose code, go in without a copy.
    void SendNext(Bytes&& bytes) {
        if (writing_) values_.emplace_back(std::move(bytes));
    }
    template <class T>
    bool ReceiveNext(T& out) {
        if (writing_ || next_ >= values_.size() || !ValueTraits<T>::Matches(values_[next_])) {
            failed_ = true;
            return false;
        }
        out = ValueTraits<T>::Get(values_[next_++]);
        return true;
    }
    // The next value when it is a T that a Value stores as such (bytes, a string, an array), read
    // where it lies instead of copied out; null as ReceiveNext's false (the stream failed).
    template <class T>
    const T* ReceiveNextInPlace() {
        if (writing_ || next_ >= values_.size() || !values_[next_].TryGet<T>()) {
            failed_ = true;
            return nullptr;
        }
        return values_[next_++].TryGet<T>();
    }
    // The next value to read is a T (the stream stays where it is).
    template <class T>
    bool NextIs() const {
        return !writing_ && next_ < values_.size() && ValueTraits<T>::Matches(values_[next_]);
    }
    // Writes `value` when writing, reads into it when reading.
    template <class T>
    void Serialize(T& value) {
        if (writing_)
            SendNext(value);
        else
            ReceiveNext(value);
    }

    bool failed() const { return failed_; }
    const std::vector<Value>& values() const { return values_; }
    std::vector<Value> TakeValues() { return std::move(values_); }

private:
    SerializeStream(bool writing, std::vector<Value> values) :
        writing_(writing), values_(std::move(values)) {}

    bool writing_;
    std::vector<Value> values_;
    std::size_t next_ = 0;
    bool failed_ = false;
};

}  // namespace Net
