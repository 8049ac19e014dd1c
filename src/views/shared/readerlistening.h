#pragma once

// Whether assistive technology listens. A screen reader reads a field's
// value, and its edits through the accessible text interface set the
// field's text, not keys: while it listens, the kit's text fields hold
// their texts whole, and when it starts, every field holding a long text
// cut (TWLineEdit, TWTextEdit) takes its text whole. While it listens the
// caret holds steady (the application's cursor flash time is 0): a blink
// would draw a long text whole again twice a second.
namespace readerlistening {
bool now();
} // namespace readerlistening
