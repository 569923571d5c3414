// Modules the system opens with the installed player (the manifest's file handlers): the browser
// hands them to the page in its launch queue, and they join the playlist as picked files do.
// `add` is the player's, which takes File objects.
export function takeLaunchedFiles(add) {
    window.launchQueue?.setConsumer(async ({files}) => {
        if (files.length > 0) {
            await add(await Promise.all(files.map((handle) => handle.getFile())));
        }
    });
}
