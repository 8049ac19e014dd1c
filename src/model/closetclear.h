#pragma once

class ImageStore;
class StoreContext;

// Deletes every piece (the photo inbox's drafts too), every custom lens and
// every lens run, then saves. Chat messages and settings stay. Once the
// deletions are saved, the photo files of the deleted pieces go too, except
// those a chat message or card still names; when this save fails they wait
// for the store's next successful save, so a record that comes back never
// points at a deleted photo. Returns whether the save succeeded.
bool clearEverything(StoreContext &context, const ImageStore &images);
