/** The core's persisted choices, as `get_preferences` answers them. */
export interface Preferences {
  music_app: string;
  accessibility_permission: boolean;
}

/** The now-playing record: payload of "music" and reply of `get_music_data`; every field is text. */
export interface Music {
  track_name: string;
  album_name: string;
  artist_name: string;
  artwork_url: string;
  track_number: string;
  player_state: string;
}

/** Payloads of the events the core broadcasts. */
export interface Events {
  notch_hovered: boolean;
  music: Music;
}
